// The general random source: uniform floats, ints and points; seedable so runs repeat.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace plat {

struct Random {
  using State = std::array<uint32_t, 4>;  // the whole source: saved and put back, a run repeats from there

  static void Seed(uint32_t seed);          // until the first call, a fixed seed: tests repeat
  static State Save();                      // draws nothing
  static void Restore(const State& state);  // an all-zero state would only ever draw 0: refused
  static uint32_t FreshSeed();              // a new value on every call and every launch
  static float Range(float lo, float hi);   // uniform in [lo, hi]
  static int Range(int lo, int hi);         // uniform in [lo, hi); lo when the range is empty
  static float Value();                     // uniform in [0, 1]
  static Vec2 InsideUnitCircle();           // uniform point in the unit disc
  static uint64_t Draws();                  // how many numbers were drawn (tests)
};

}  // namespace plat
