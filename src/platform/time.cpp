/*
 * Keeps one clock per active Services instance; Advance sets the frame's deltas, which the getters
 * then return unchanged until the next call.
 */
#include "platform/time.h"

#include <algorithm>

#include "platform/services.h"

namespace plat {
namespace {
struct Clock {
  float dt = 0, unscaledDt = 0, captureStep = 0, scale = 1;
  double now = 0;
  uint64_t frames = 0;
};
Clock& C() { return Services::Active().Get<Clock>(); }
}  // namespace

float Time::DeltaTime() { return C().dt; }
float Time::UnscaledDeltaTime() { return C().unscaledDt; }
double Time::Now() { return C().now; }
uint64_t Time::FrameCount() { return C().frames; }
void Time::SetCaptureStep(float seconds) { C().captureStep = std::max(0.0f, seconds); }
float Time::CaptureStep() { return C().captureStep; }
void Time::SetScale(float scale) { C().scale = std::max(0.0f, scale); }
float Time::Scale() { return C().scale; }

void Time::Advance(float realSeconds) {
  Clock& g = C();
  float raw = g.captureStep > 0 ? g.captureStep : std::max(0.0f, realSeconds);
  g.unscaledDt = raw;
  // The cap comes before the scale: a 0.5 s frame at scale 2 advances game time by 1/3 * 2, about
  // 0.67 s.
  g.dt = std::min(raw, MaxDelta) * g.scale;
  g.now += g.dt;
  ++g.frames;
}

}  // namespace plat
