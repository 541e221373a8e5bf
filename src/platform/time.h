// Frame timing: scaled and unscaled frame deltas, game time, and a fixed capture step.
#pragma once

#include <cstdint>

namespace plat {

struct Time {
  static float DeltaTime();          // scaled seconds of this frame
  static float UnscaledDeltaTime();  // real (or capture-step) seconds of this frame
  static double Now();               // scaled game time since start
  static double UnscaledNow();
  static uint64_t FrameCount();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // With a step > 0 every frame advances exactly that much, however long it took.
  static void SetCaptureStep(float seconds);
  static float CaptureStep();
  static void Advance(float realSeconds);  // called once per frame by the app
  static constexpr float MaxDelta = 1.0f / 3.0f;
};

}  // namespace plat
