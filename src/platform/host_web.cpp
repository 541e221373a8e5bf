// The browser page: web/shell.html and web/page.js are its other half.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/host.h"
#include "platform/prefs.h"

namespace plat {
namespace {
std::function<void(float)> g_frame;
double g_last = 0;

void OnAnimationFrame() {
  double now = emscripten_get_now();
  // A hidden tab gets no frames; the first one back must not carry the whole absence.
  float dt = g_last > 0 ? float(std::clamp((now - g_last) / 1000.0, 0.0, 0.25)) : 1.0f / 60;
  g_last = now;
  g_frame(dt);
  // No exit to save at: a change (progress, a mute switch) is stored in the frame it happens.
  Prefs::SaveIfDirty();
  // For the page and its benchmarks: when the first frame was done; each frame's start and work.
  EM_ASM(
      {
        if (!Module.mfFirstFrameAt) Module.mfFirstFrameAt = performance.now();
        if (Module.mfFrameTimes) Module.mfFrameTimes.push([ $0, $1 ]);
      },
      now, emscripten_get_now() - now);
}
}  // namespace

bool Host::HasDisplay() { return true; }  // the page's canvas

// Asked every frame by the layout; the device's main pointer does not change while the page runs.
bool Host::TouchFirst() {
  // The formatter reads this JavaScript as C++ and would split its ===.
  // clang-format off
  static const bool coarse =
      EM_ASM_INT({ return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
  // clang-format on
  return coarse;
}

bool Host::WindowIsPage() { return true; }
// The page's files live in browser storage; the console shows the log, and there is no crash to catch.
bool Host::KeepsFiles() { return false; }

void Host::Persist() {
  EM_ASM({
    if (Module.mfPersist) Module.mfPersist();
  });
}

bool Host::TakeFrameLoop(const std::function<void(float)>& frame) {
  g_frame = frame;
  EM_ASM({
    if (Module.mfRunning) Module.mfRunning();
  });
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);  // 0: the browser's animation frames
  return true;
}

}  // namespace plat
