// The two kinds of card button every menu shares: the way on, and the ways aside.
#pragma once

#include "data/game_config.h"

struct MenuColors {
  static constexpr Color PrimaryBg{0.85f, 0.5f, 0.05f, 1};
  static constexpr Color PrimaryFg{0.06f, 0.04f, 0.03f, 1};
  static constexpr Color SecondaryBg{0.24f, 0.16f, 0.11f, 1};
  static constexpr Color SecondaryFg{0.99f, 0.85f, 0.55f, 1};
};
