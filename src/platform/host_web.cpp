// The browser page: web/index.html, web/page.js and web/storage.js are its other half.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/prefs.h"

namespace plat {
namespace {
std::function<void(float)> g_frame;
double g_last = 0;
bool g_storedElsewhere = false;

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
        Module.mfFrames = (Module.mfFrames || 0) + 1;
        if (Module.mfFrameTimes) Module.mfFrameTimes.push([ $0, $1 ]);
        if (Module.mfFrameDone) Module.mfFrameDone($0);
      },
      now, emscripten_get_now() - now);
}
}  // namespace

// The page has put what storage holds now in the settings file: another tab saved, or this one's
// save met another's in storage.
extern "C" EMSCRIPTEN_KEEPALIVE void mf_stored_changed() {
  // A change of this run not yet saved goes into the fresh file first, so the reload keeps it.
  if (!Prefs::SaveIfDirty()) return;
  Prefs::Reload();
  g_storedElsewhere = true;
}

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

// The page merges the saved keys into storage by their rules, in one transaction: another tab may
// have stored more progress since this one read it.
void Host::Persist() {
  EM_ASM({ Module.mfSaving = []; });
  Prefs::ForEachSaved([](std::string_view key, int value, const PrefsRule& rule) {
    EM_ASM(
        {
          Module.mfSaving.push([ UTF8ToString($0, $1), $2, $3, $4, $5 ]);
        },
        key.data(), int(key.size()), value, rule.merge == PrefsMerge::Larger ? 1 : 0, rule.min, rule.max);
  });
  const std::string path = Prefs::Path().string();
  EM_ASM(
      {
        if (Module.mfPersist) Module.mfPersist(UTF8ToString($0), Module.mfSaving, !!$1);
      },
      path.c_str(), Prefs::SavesAll() ? 1 : 0);
}

bool Host::StoredElsewhere() { return std::exchange(g_storedElsewhere, false); }

void Host::ShowState(const char* state) {
  EM_ASM(
      {
        if (Module.mfState) Module.mfState(UTF8ToString($0));
      },
      state);
}

// The page asks the browser, which grants full screen only soon after a tap or key: the page
// waits for the next one when this comes too late.
void Host::SetPageFullscreen(bool on) {
  EM_ASM(
      {
        if (Module.mfSetFull) Module.mfSetFull(!!$0);
      },
      on ? 1 : 0);
}

bool Host::PageIsFullscreen() {
  return EM_ASM_INT({ return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0; }) != 0;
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
