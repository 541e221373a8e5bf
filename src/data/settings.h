// The player's choices about how the game sounds, moves and reads. Loaded from the prefs and kept
// for the run; anything may read them, only the settings card changes them.
#pragma once

#include <cstdint>

#include "data/key_bindings.h"
#include "platform/services.h"

enum class TouchSize : int32_t { Small = 0, Medium = 1, Large = 2 };

struct Settings {
  int32_t musicVolume = 100;  // percent, in steps of 10
  int32_t sfxVolume = 100;
  bool screenShake = true;
  bool reducedMotion = false;  // no shake, no flashes, calmer particles
  int32_t speedPercent = 100;  // 100 or 75
  bool colourCues = false;     // cone states and the swat warning differ by shape too
  TouchSize touchSize = TouchSize::Medium;
  bool leftHanded = false;  // touch skills on the left
  KeyBindings keys;

  bool ShakeOn() const { return screenShake && !reducedMotion; }
  float Speed() const { return float(speedPercent) / 100.0f; }

  bool operator==(const Settings&) const = default;

  static Settings& Current() { return plat::Services::Active().Get<Settings>(); }
};
