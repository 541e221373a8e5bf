// The briefing card shown before a level: its number, time and target, its name and description,
// and the go button. The confirm key on it belongs to the controller, so it takes no menu focus.
#pragma once

#include <functional>
#include <string_view>

#include "data/levels.h"
#include "ui/screens/screen.h"

namespace plat {
class Label;
}  // namespace plat

class BriefingScreen : public Screen {
 public:
  static constexpr float BodySize = 16;  // a level's description

  struct Texts {
    std::string_view heading, name, body;
    float bodySize = BodySize;
    std::string_view button;
    bool side = false;  // the side button shows too
  };

  void Build(WidgetKit& kit, plat::Node* canvas, std::function<void()> onGo);
  // A small second button in the card's top corner, for a view that borrows the card; hidden
  // until a Fill asks for it.
  void BuildSideButton(WidgetKit& kit, std::string text, std::function<void()> onClick);
  void ShowLevel(const LevelDef& def);
  void Fill(const Texts& texts);  // for a view that borrows the card
  void ResetButton();             // the go button says "出发！" again
  plat::Button* GoButton() const { return _goButton; }
  plat::Button* SideButton() const { return _sideButton; }

 private:
  plat::Label *_heading = nullptr, *_name = nullptr, *_body = nullptr, *_goLabel = nullptr;
  plat::Button* _goButton = nullptr;
  plat::Button* _sideButton = nullptr;
};
