// The pause menu: resume, restart, back to the menu, the settings and full screen, and the two
// sound switches, each saying what it controls and whether that is on.
#pragma once

#include <functional>

#include "ui/screens/screen.h"

class MenuActions;

namespace plat {
class Label;
}  // namespace plat

class PauseMenu : public Screen {
 public:
  struct Actions {
    std::function<void()> music, sfx, settings, fullscreen;
  };
  void Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, Actions actions);
  void ShowSound(bool musicOff, bool sfxOff);  // each says what it controls and whether it is on
  plat::Button* FirstFocus() const override { return _resume; }

 private:
  plat::Button* _resume = nullptr;
  plat::Label *_musicLabel = nullptr, *_sfxLabel = nullptr;
};
