// Bounds how many presented frames may wait for the rasteriser at once.
#pragma once

struct SDL_Renderer;

namespace plat {

struct FramePacer {
  // After each present. Only where presenting never waits: OpenGL on the offscreen driver, whose
  // swap does nothing, so a software rasteriser would otherwise queue dozens of frames and hold
  // all of their memory. Elsewhere (and without fences) it does nothing.
  static void AfterPresent(SDL_Renderer* renderer);
  static void Reset();  // the renderer is going away: drop the fences
};

}  // namespace plat
