// Builds the frame's PlayerCommand from the keyboard, the gamepads and the touch controls, in one
// place, so play and the menus read a command and never a device.
#pragma once

// player_command.h names Vec2 unqualified; game_config.h brings it in.
#include "data/game_config.h"
#include "play/player_command.h"

class CommandReader {
 public:
  // What the touch controls gave this frame (the HUD's pads and buttons, after its TickInput).
  struct Touch {
    Vec2 Move;
    bool Dash = false;
    bool Decoy = false;
  };

  // Reads the devices once; call it once a frame.
  PlayerCommand Read(const Touch& touch);

 private:
  bool _stickHeld = false;  // the stick stepped the focus and has not come back to the middle yet
};
