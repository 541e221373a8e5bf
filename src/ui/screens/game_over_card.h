// The card after a lost level: why it was lost, a hint for next time, retry and the menu.
#pragma once

#include <string>
#include <string_view>

#include "ui/menu_actions.h"
#include "ui/screens/screen.h"

namespace plat {
class Label;
}  // namespace plat

class GameOverCard : public Screen {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game);
  void Set(std::string_view title, std::string_view sub, std::string_view hint);
  // What the two buttons do from now on, named for it: retry and the menu until told otherwise.
  void SetSteps(const CardSteps& steps);
  const CardSteps& Steps() const { return _steps; }
  plat::Button* FirstFocus() const override { return _retry; }
  const std::string& Title() const;
  const std::string& Sub() const;
  const std::string& Hint() const;

 private:
  plat::Label *_title = nullptr, *_sub = nullptr, *_hint = nullptr;
  plat::Button *_retry = nullptr, *_menu = nullptr;
  MenuActions* _game = nullptr;
  CardSteps _steps{CardStep::PlayAgain, CardStep::ToMenu};
};
