// The general random source: uniform floats, ints and points; seedable so runs repeat.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace plat {

struct Random {
  static void Seed(uint32_t seed);         // until the first call, a fixed seed: tests repeat
  static uint32_t FreshSeed();             // a new value on every call and every launch
  static float Range(float lo, float hi);  // uniform in [lo, hi]
  static int Range(int lo, int hi);        // uniform in [lo, hi); lo when the range is empty
  static float Value();                    // uniform in [0, 1]
  static Vec2 InsideUnitCircle();          // uniform point in the unit disc
  static uint64_t Draws();                 // how many numbers were drawn (tests)
};

}  // namespace plat
