/*
 * Game phases by which the HUD picks the card to show.
 */
#pragma once

#include <cstdint>

enum class GameStatus : int32_t {
  Start = 0,
  Briefing = 1,
  Playing = 2,
  Paused = 3,
  LevelComplete = 4,
  Victory = 5,
  GameOver = 6
};
