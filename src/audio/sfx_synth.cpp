// Sound synthesis: a few oscillators, one envelope, an arpeggio and the table of the thirteen effects.
#include <array>
#include <cmath>
#include <cstdint>
#include <future>

#include "audio/sfx.h"
#include "platform/log.h"
#include "platform/worker.h"

namespace {
// The oscillators below take phases in cycles and turn them into radians with TwoPi; samplers that
// call std::sin directly work in radians per second instead.
constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 2.0f * Pi;
constexpr double InvPi = 0.31830988618379067154;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Note pitches in hertz: Arp multiplies them by seconds, which gives the phase in cycles that the
// oscillators expect.
constexpr std::array<float, 4> PowerupNotes{523, 659, 784, 1046};
constexpr std::array<float, 7> VictoryNotes{523, 659, 784, 1046, 1318, 1046, 1318};
constexpr std::array<float, 4> DefeatNotes{392, 330, 262, 196};
constexpr std::array<float, 4> LevelupNotes{659, 880, 1046, 1318};

// Two notes: 880 Hz up to 0.06 s, then 1320 Hz up to 0.18 s. After that tone stays 0, so the rest
// of the 0.22 s clip is silent.
float Coin(float t) {
  float tone = 0;
  if (t < 0.06f)
    tone = 0.5f * Sfx::Square(880 * t);
  else if (t < 0.18f)
    tone = 0.5f * Sfx::Square(1320 * t);
  return tone * Sfx::Env(t, 0.2f, 8);
}

float Error(float t) {
  // The wobble is in radians: sin(40 * t) swings about 6.4 times a second. Both oscillators share
  // p, so they stay in step.
  const float p = (170 + 25 * std::sin(40 * t)) * t;
  return (0.35f * Sfx::Square(p) + 0.2f * Sfx::Saw(p)) * Sfx::Env(t, 0.3f, 6);
}

float Powerup(float t) { return Sfx::Arp(t, PowerupNotes, 0.075f, 0.5f, 0, Sfx::Wave::Square); }

float Confirm(float t) { return 0.5f * Sfx::Sine(700 * t) * Sfx::Env(t, 0.09f, 14); }

float Jump(float t) {
  // f multiplies the whole elapsed time, so the heard pitch climbs faster than f does. The phase
  // is 320t + 2300t², whose slope at 0.2 s is 1240 Hz, while f has only reached 780.
  const float f = 320 + 460 * Clamp01(t / 0.2f);
  return 0.4f * Sfx::Square(f * t) * Sfx::Env(t, 0.2f, 7);
}

float Gulp(float t) {
  // The same effect downwards: f ends at 150, but the slope of f * t reaches 0 Hz at 0.14 s, so
  // the tone slides right down.
  const float f = 300 - 150 * Clamp01(t / 0.14f);
  return (0.55f * Sfx::Sine(f * t) + 0.08f * Sfx::Noise()) * Sfx::Env(t, 0.14f, 12);
}

// std::sin takes radians, so 70 here is about 11 Hz, a rumble under the noise and not a 70 Hz
// tone.
float Explosion(float t) { return (0.3f * std::sin(70 * t) + 0.55f * Sfx::Noise()) * Sfx::Env(t, 0.55f, 4.5f); }

float Punch(float t) { return (0.45f * std::sin(90 * t) + 0.5f * Sfx::Noise()) * Sfx::Env(t, 0.16f, 16); }

float Step(float t) { return (0.15f * std::sin(130 * t) + 0.35f * Sfx::Noise()) * Sfx::Env(t, 0.08f, 22); }

float Sweep(float t) {
  const float k = 920 - 680 * Clamp01(t / 0.34f);
  return (0.22f * std::sin(k * t) + 0.32f * Sfx::Noise()) * Sfx::Env(t, 0.34f, 6);
}

float Victory(float t) { return Sfx::Arp(t, VictoryNotes, 0.15f, 0.55f, 0.12f, Sfx::Wave::Square); }

float Defeat(float t) { return Sfx::Arp(t, DefeatNotes, 0.19f, 0.5f, 0.04f, Sfx::Wave::Square); }

float Levelup(float t) { return Sfx::Arp(t, LevelupNotes, 0.11f, 0.5f, 0, Sfx::Wave::Square); }

// One row of the table below. Make calls the sampler once per sample with rising time, so a
// sampler that uses Noise draws one number per sample.
struct ClipRecipe {
  const char* key;
  const char* name;
  float duration;
  float (*sampler)(float);
};

// The noise clips draw from the shared generator in this order, so the order is part of the sound.
constexpr ClipRecipe Recipes[] = {
    {"coin", "sfx_coin", 0.22f, Coin},
    {"error", "sfx_error", 0.3f, Error},
    {"powerup", "sfx_powerup", 0.42f, Powerup},
    {"confirm", "sfx_confirm", 0.09f, Confirm},
    {"jump", "sfx_jump", 0.2f, Jump},
    {"gulp", "sfx_gulp", 0.14f, Gulp},
    {"explosion", "sfx_explosion", 0.55f, Explosion},
    {"punch", "sfx_punch", 0.16f, Punch},
    {"step", "sfx_step", 0.08f, Step},
    {"sweep", "sfx_sweep", 0.34f, Sweep},
    {"victory", "sfx_victory", 1.25f, Victory},
    {"defeat", "sfx_defeat", 0.85f, Defeat},
    {"levelup", "sfx_levelup", 0.55f, Levelup},
};
}  // namespace

// Parity of the half turn gives the sign. Phase 0.75 is 1.5 half turns, k = 1, odd, so -0.5; phase
// -0.25 is -0.5 half turns, truncated to 0, lowered to -1, odd, so -0.5 as well.
float Sfx::Square(float phase) {
  // sin(x) >= 0 exactly when floor(x / pi) is even: the sign without the (slow, large-argument) sine.
  const float x = TwoPi * phase;
  const double halfTurns = static_cast<double>(x) * InvPi;
  // Written as a negated "less than" so that NaN lands here too; the limit keeps the cast to
  // int64_t below within range.
  if (!(std::fabs(halfTurns) < 1e15)) return std::sin(x) >= 0 ? 0.5f : -0.5f;  // huge or NaN
  auto k = static_cast<int64_t>(halfTurns);
  if (halfTurns < static_cast<double>(k)) --k;  // toward minus infinity
  return (k & 1) == 0 ? 0.5f : -0.5f;
}

float Sfx::Sine(float phase) { return std::sin(TwoPi * phase); }

// The inner term is the distance to the nearest whole cycle, so phase 0 gives -1, 0.25 gives 0 and
// 0.5 gives 1.
float Sfx::Tri(float phase) { return std::fabs(2 * (phase - std::floor(phase + 0.5f))) * 2 - 1; }

float Sfx::Saw(float phase) { return 2 * (phase - std::floor(phase + 0.5f)); }

// Built on first use and shared by all noise. Draws are not locked, so only one thread may
// synthesize at a time.
std::mt19937& Sfx::Rng() {
  static std::mt19937 rng(RngSeed);
  return rng;
}

float Sfx::Noise() {
  // Converted by hand, so the noise does not hang on how a library implements its distributions.
  const double u = static_cast<double>(Rng()()) * (1.0 / 4294967296.0);
  // Maps a 32-bit draw linearly: 0 becomes -1 and 2^31 becomes 0.
  return static_cast<float>(2.0 * u - 1.0);
}

// Product of a 6 ms fade-in, an exponential decay and a 40 ms fade-out that ends at duration; the
// fades keep a clip from starting or stopping with a click. With duration 0.2 the release factor
// is 0.5 at 0.18 s, and beyond 0.2 s the result is 0.
float Sfx::Env(float local, float duration, float decayRate) {
  if (local < 0) return 0;
  const float attack = Clamp01(local / 0.006f);
  const float decay = std::exp(-local * decayRate);
  const float release = Clamp01((duration - local) / 0.04f);
  return decay * attack * release;
}

float Sfx::Arp(float t, std::span<const float> notes, float noteDur, float vol, float ring, Wave wave) {
  const int n = static_cast<int>(notes.size());
  // The empty check must come first: with n = 0 the clamp below would get an upper bound under its
  // lower one.
  if (n == 0 || t > static_cast<float>(n) * noteDur + ring) return 0;
  // With Victory's 0.15 s notes, t = 0.35 gives i = 2, the 784 Hz note, and local = 0.05.
  const int i = std::clamp(static_cast<int>(t / noteDur), 0, n - 1);
  const float local = t - static_cast<float>(i) * noteDur;
  const float phase = notes[static_cast<size_t>(i)] * t;  // absolute time: the wave jumps at each note
  float value = 0;
  switch (wave) {
    case Wave::Square: value = Square(phase); break;
    case Wave::Sine: value = Sine(phase); break;
    case Wave::Triangle: value = Tri(phase); break;
  }
  if (local < 0) return 0;
  const float env = std::exp(-10 * local) * Clamp01(local / 0.006f) * Clamp01((noteDur - local) / 0.04f);
  return value * vol * env;
}

// Touches no member, so it can run on a worker. A second call goes on from where the generator
// stopped, so its noise differs from the first table's.
Sfx::ClipTable Sfx::Synthesize() {
  ClipTable clips;
  for (const ClipRecipe& r : Recipes) clips[r.key] = Make(r.name, r.duration, r.sampler);
  return clips;
}

namespace {
// Holds no state until PrefetchClips stores a task; get() in BuildClips empties it again.
std::future<Sfx::ClipTable>& PrefetchedClips() {
  static std::future<Sfx::ClipTable> clips;
  return clips;
}
}  // namespace

void Sfx::PrefetchClips() {
  // A table already under way or waiting to be collected is kept, so repeated calls do not start a
  // second synthesis.
  if (!PrefetchedClips().valid()) PrefetchedClips() = plat::RunAsync(Synthesize);
}

void Sfx::BuildClips() {
  // The prefetched table is the one the first synthesis here would have made.
  ClipTable made;
  if (!PrefetchedClips().valid()) {
    made = Synthesize();
  } else {
    try {
      // Waits for the worker if it is still busy, rethrows what it threw, and leaves the future
      // invalid, so a later BuildClips synthesizes afresh.
      made = PrefetchedClips().get();
    } catch (const std::exception& e) {  // out of memory on the worker: the game goes on silent
      plat::Log::Warn(std::string("[Sfx] Cannot make the sound effects: ") + e.what() + "; playing without them");
    }
  }
  // Replaces clips of the same key and keeps others. After a failed prefetch made is empty and the
  // table stays as it was.
  for (auto& [key, clip] : made) _clips[key] = std::move(clip);
}
