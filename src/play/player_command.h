// What the player asks of one frame, gathered once from the keyboard, gamepads and touch; play
// reads nothing else.
#pragma once

#include "platform/math.h"

// A step of the menu focus asked for this frame.
enum class FocusMove { None, Up, Down, Left, Right, Next, Previous };

struct PlayerCommand {
  plat::Vec2 Move;                    // each axis in -1..1, y up; a stick never past length 1
  bool Dash = false;                  // pressed this frame
  bool Decoy = false;                 // pressed this frame
  bool Pause = false;                 // pressed this frame
  bool Confirm = false;               // pressed this frame
  FocusMove Focus = FocusMove::None;  // one step per press or stick push

  bool operator==(const PlayerCommand&) const = default;
};
