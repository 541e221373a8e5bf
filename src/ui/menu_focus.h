// Menu navigation without a pointer: a ring on one button of the menu shown, moved a step at a time
// to the nearest button that way or along the buttons' order, and pressed by a confirm key.
#pragma once

#include <cstdint>

#include "data/game_config.h"  // Vec2, which player_command.h names unqualified
#include "play/player_command.h"

class WidgetKit;

namespace plat {
class Button;
class Node;
class RectTransform;
}  // namespace plat

class MenuFocus {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas);  // the ring, hidden
  // A menu takes the focus: the ring goes to `first` among the buttons under `group` (none hides
  // it), and that frame's keys are not also taken as steps on it.
  void Start(plat::Node* group, plat::Button* first);
  bool StartedThisFrame() const;
  bool Holds() const;  // its button is still there to press
  plat::Button* Focused() const { return _focused; }
  // Up, down, left and right go to the nearest button that way; next and previous walk the buttons
  // in their order, wherever they sit, round from the last to the first.
  void Step(FocusMove move);
  bool Press();  // presses the focused button; false when there is none

 private:
  void Focus(plat::Button* button);

  plat::RectTransform* _ring = nullptr;
  plat::Node* _home = nullptr;  // where the ring waits while no button has it
  plat::Node* _group = nullptr;
  plat::Button* _focused = nullptr;
  uint64_t _since = 0;  // frame the current menu took the focus
};
