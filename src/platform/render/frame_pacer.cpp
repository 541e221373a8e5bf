#include "platform/render/frame_pacer.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace plat {
namespace {

using Sync = struct __GLsync*;
using FenceSyncFn = Sync (*)(unsigned condition, unsigned flags);
using ClientWaitSyncFn = unsigned (*)(Sync sync, unsigned flags, uint64_t timeoutNs);
using DeleteSyncFn = void (*)(Sync sync);
constexpr unsigned SyncGpuCommandsComplete = 0x9117;  // GL_SYNC_GPU_COMMANDS_COMPLETE
constexpr unsigned SyncFlushCommandsBit = 0x1;        // GL_SYNC_FLUSH_COMMANDS_BIT
constexpr uint64_t WaitLimitNs = 1'000'000'000;       // a stuck driver must not hang the game
constexpr int InFlight = 3;  // frames queued behind the newest; a short queue keeps the rasteriser busy

struct State {
  SDL_Renderer* renderer = nullptr;  // the one the decision below was made for
  bool active = false;
  FenceSyncFn fenceSync = nullptr;
  ClientWaitSyncFn clientWaitSync = nullptr;
  DeleteSyncFn deleteSync = nullptr;
  Sync fences[InFlight] = {};  // after each of the last frames, oldest at `next`
  int next = 0;
};

State& S() {
  static State s;
  return s;
}

void Decide(State& s, SDL_Renderer* renderer) {
  s = State{};
  s.renderer = renderer;
  SDL_RendererInfo info{};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") != 0) return;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
  if (!SDL_GL_GetCurrentContext() || !SDL_GL_ExtensionSupported("GL_ARB_sync")) return;
  s.fenceSync = reinterpret_cast<FenceSyncFn>(SDL_GL_GetProcAddress("glFenceSync"));
  s.clientWaitSync = reinterpret_cast<ClientWaitSyncFn>(SDL_GL_GetProcAddress("glClientWaitSync"));
  s.deleteSync = reinterpret_cast<DeleteSyncFn>(SDL_GL_GetProcAddress("glDeleteSync"));
  s.active = s.fenceSync && s.clientWaitSync && s.deleteSync;
}

}  // namespace

void FramePacer::AfterPresent(SDL_Renderer* renderer) {
  State& s = S();
  if (!renderer) return;
  if (renderer != s.renderer) Decide(s, renderer);
  if (!s.active) return;
  // The renderer's GL context is current right after its present.
  Sync& oldest = s.fences[s.next];
  if (oldest) {
    s.clientWaitSync(oldest, SyncFlushCommandsBit, WaitLimitNs);
    s.deleteSync(oldest);
  }
  oldest = s.fenceSync(SyncGpuCommandsComplete, 0);
  s.next = (s.next + 1) % InFlight;
}

void FramePacer::Reset() {
  State& s = S();
  if (s.deleteSync && SDL_GL_GetCurrentContext())
    for (Sync f : s.fences)
      if (f) s.deleteSync(f);
  s = State{};
}

}  // namespace plat
