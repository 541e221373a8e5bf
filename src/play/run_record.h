// A run of one level: the chance it was laid out with and the per-frame stream of what play was
// fed. Started again from there and fed the same stream, the level plays out the same, bit for
// bit, in one build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// player_command.h names Vec2 unqualified; game_config.h brings it in.
#include "data/game_config.h"
#include "platform/random.h"
#include "play/player_command.h"

struct RunFrame {
  float Dt = 0;           // the frame's step of play, after the 1/30 s cap
  PlayerCommand Command;  // as play took it: a window left counts as a pause pressed
  // The chance as the frame began, kept only when something outside play (a click's sound, a
  // menu) drew from it since the frame before; the first frame always has it.
  std::optional<plat::Random::State> Chance;
  // A pause button was clicked since the frame before: the pause toggled before this frame.
  bool PauseClicked = false;
  bool operator==(const RunFrame&) const = default;
};

struct RunRecord {
  uint32_t Seed = 0;             // what the run was started from, when it was (shown, not used)
  int Level = 1;                 // the level's number
  std::string Night;             // its key
  int Speed = 100;               // the game speed it was played at, percent
  plat::Random::State Layout{};  // the chance as the level was laid out
  std::vector<RunFrame> Frames;  // from the first frame of play to the level's end
};
