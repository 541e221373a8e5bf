#include "platform/time.h"

#include <algorithm>

#include "platform/services.h"

namespace plat {
namespace {
struct Clock {
  float dt = 0, unscaledDt = 0, scale = 1, captureStep = 0;
  double now = 0, unscaledNow = 0;
  uint64_t frames = 0;
};
Clock& C() { return Services::Active().Get<Clock>(); }
}  // namespace

float Time::DeltaTime() { return C().dt; }
float Time::UnscaledDeltaTime() { return C().unscaledDt; }
double Time::Now() { return C().now; }
double Time::UnscaledNow() { return C().unscaledNow; }
uint64_t Time::FrameCount() { return C().frames; }
float Time::TimeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = std::max(0.0f, scale); }
void Time::SetCaptureStep(float seconds) { C().captureStep = std::max(0.0f, seconds); }
float Time::CaptureStep() { return C().captureStep; }

void Time::Advance(float realSeconds) {
  Clock& g = C();
  float raw = g.captureStep > 0 ? g.captureStep : std::max(0.0f, realSeconds);
  g.unscaledDt = raw;
  g.dt = std::min(raw, MaxDelta) * g.scale;
  g.now += g.dt;
  g.unscaledNow += raw;
  ++g.frames;
}

}  // namespace plat
