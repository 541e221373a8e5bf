#include "platform/random.h"

#include <chrono>
#include <cmath>
#include <random>

#include "platform/services.h"

namespace plat {
namespace {
uint32_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

void SeedState(uint32_t (&s)[4], uint32_t seed) {
  uint64_t x = seed;
  for (auto& v : s) v = SplitMix(x);
}

// xoshiro128** : small, fast, and the same on every platform. A run starts on a fixed seed, so
// tests repeat.
struct RandomState {
  uint32_t s[4];
  uint64_t draws = 0;
  RandomState() { SeedState(s, 0x5eed1234u); }
};
RandomState& R() { return Services::Active().Get<RandomState>(); }

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Next() {
  RandomState& r = R();
  uint32_t* s = r.s;
  ++r.draws;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// 24 random bits mapped onto [0, 1], both ends reachable.
float Unit() { return static_cast<float>(Next() >> 8) / 16777215.0f; }
}  // namespace

void Random::Seed(uint32_t seed) { SeedState(R().s, seed); }

Random::State Random::Save() {
  const uint32_t* s = R().s;
  return {s[0], s[1], s[2], s[3]};
}

void Random::Restore(const State& state) {
  if (state == State{}) return;
  for (int i = 0; i < 4; ++i) R().s[i] = state[size_t(i)];
}

uint32_t Random::FreshSeed() {
  // The device alone may be a fixed sequence on some systems; the clock and a counter make it differ.
  static uint64_t calls = 0;
  uint64_t x = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
  x ^= static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  x += ++calls * 0x9E3779B97F4A7C15ull;
  return SplitMix(x);
}

float Random::Value() { return Unit(); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint32_t span = static_cast<uint32_t>(hi - lo);
  return lo + static_cast<int>(Next() % span);
}

Vec2 Random::InsideUnitCircle() {
  float angle = Unit() * 2.0f * Pi;
  float r = std::sqrt(Unit());
  return {std::cos(angle) * r, std::sin(angle) * r};
}

uint64_t Random::Draws() { return R().draws; }

}  // namespace plat
