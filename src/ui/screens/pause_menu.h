// The pause menu: resume, restart, back to the menu, and the two sound switches, each saying what
// it controls and whether that is on.
#pragma once

#include <functional>

#include "ui/screens/screen.h"

class MenuActions;

namespace plat {
class Label;
}  // namespace plat

class PauseMenu : public Screen {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> toggleMusic,
             std::function<void()> toggleSfx);
  void ShowSound(bool musicOff, bool sfxOff);  // each button says what it controls and whether it is on
  plat::Button* FirstFocus() const override { return _resume; }

 private:
  plat::Button* _resume = nullptr;
  plat::Label *_musicLabel = nullptr, *_sfxLabel = nullptr;
};
