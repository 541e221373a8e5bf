// A run of one level: its seed and the per-frame stream of what play was fed. Started again from
// the same seed and fed the same stream, the level plays out the same, bit for bit, in one build.
#pragma once

#include <cstdint>
#include <vector>

// player_command.h names Vec2 unqualified; game_config.h brings it in.
#include "data/game_config.h"
#include "play/player_command.h"

struct RunFrame {
  float Dt = 0;           // the frame's step of play, after the 1/30 s cap
  PlayerCommand Command;  // as play took it: a window left counts as a pause pressed
  bool operator==(const RunFrame&) const = default;
};

struct RunRecord {
  uint32_t Seed = 0;
  int Level = 1;
  std::vector<RunFrame> Frames;  // from the first frame of play to the level's end
};
