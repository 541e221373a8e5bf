// Frame timing: capped and real frame deltas, game time, and a fixed capture step.
#pragma once

#include <cstdint>

namespace plat {

struct Time {
  static float DeltaTime();          // seconds of this frame, at most MaxDelta
  static float UnscaledDeltaTime();  // real (or capture-step) seconds of this frame
  static double Now();               // game time since start
  static uint64_t FrameCount();
  // With a step > 0 every frame advances exactly that much, however long it took.
  static void SetCaptureStep(float seconds);
  static float CaptureStep();
  static void Advance(float realSeconds);  // called once per frame by the app
  static constexpr float MaxDelta = 1.0f / 3.0f;
};

}  // namespace plat
