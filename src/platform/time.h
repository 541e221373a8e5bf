// Frame timing: capped and real frame deltas, game time, and a fixed capture step.
#pragma once

#include <cstdint>

namespace plat {

struct Time {
  static float DeltaTime();          // seconds of this frame, at most MaxDelta, times the scale
  static float UnscaledDeltaTime();  // real (or capture-step) seconds of this frame
  static double Now();               // game time since start
  static uint64_t FrameCount();
  // With a step > 0 every frame advances exactly that much, however long it took.
  static void SetCaptureStep(float seconds);
  static float CaptureStep();
  // Game time runs this much faster than real time (the player's slower speed); unscaled time and
  // the frame count do not follow it.
  static void SetScale(float scale);
  static float Scale();
  static void Advance(float realSeconds);  // called once per frame by the app
  static constexpr float MaxDelta = 1.0f / 3.0f;
};

}  // namespace plat
