// What the player asks of one frame, gathered once from the keyboard, gamepads and touch; play
// reads nothing else.
#pragma once

#include "platform/math.h"

// A step of the menu focus asked for this frame.
enum class FocusMove { None, Up, Down, Left, Right, Next, Previous };

struct PlayerCommand {
  Vec2 Move;                         // length at most 1; y up
  bool Dash = false;                 // pressed this frame
  bool Decoy = false;                // pressed this frame
  bool Pause = false;                // pressed this frame
  bool Confirm = false;              // pressed this frame
  FocusMove Focus = FocusMove::None;  // one step per press or stick push

  bool operator==(const PlayerCommand&) const = default;
};
