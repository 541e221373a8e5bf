#include "platform/time.h"

#include <algorithm>

namespace plat {
namespace {
struct Clock {
  float dt = 0, unscaledDt = 0, captureStep = 0;
  double now = 0;
  uint64_t frames = 0;
} g;
}  // namespace

float Time::DeltaTime() { return g.dt; }
float Time::UnscaledDeltaTime() { return g.unscaledDt; }
double Time::Now() { return g.now; }
uint64_t Time::FrameCount() { return g.frames; }
void Time::SetCaptureStep(float seconds) { g.captureStep = std::max(0.0f, seconds); }
float Time::CaptureStep() { return g.captureStep; }

void Time::Advance(float realSeconds) {
  float raw = g.captureStep > 0 ? g.captureStep : std::max(0.0f, realSeconds);
  g.unscaledDt = raw;
  g.dt = std::min(raw, MaxDelta);
  g.now += g.dt;
  ++g.frames;
}

void Time::Reset() { g = Clock{}; }

}  // namespace plat
