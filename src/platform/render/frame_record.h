// A frame's draw calls, recorded as the passes make them and handed to SDL afterwards. A frame
// that would draw exactly what the last one drew need not be drawn or presented at all: a card
// where nothing moves then costs the rasteriser nothing. Draw passes must draw through these
// calls, never SDL's own: a direct call would land ahead of the frame it belongs to.
#pragma once

#include <SDL.h>

#include <vector>

namespace plat {

class FrameRecord {
 public:
  // Starts a frame: what follows is kept until Submit or Drop.
  static void Begin(SDL_Renderer* renderer);

  // The draw calls the passes make, recorded while a frame is, sent at once otherwise.
  static void Geometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni);
  static void ClipRect(SDL_Renderer* r, const SDL_Rect* rect);
  static void Viewport(SDL_Renderer* r, const SDL_Rect* rect);
  static void Clear(SDL_Renderer* r, SDL_Color color);
  static void Fill(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color color);  // replaces, no blending

  // True when the frame being recorded repeats the last one submitted call for call.
  static bool SameAsLast();
  // Sends the recorded calls to SDL; the frame becomes the one the next is compared with.
  static void Submit();
  // Forgets the recorded calls (the screen keeps the last frame).
  static void Drop();
  // Forgets the last frame too, so the next is drawn whatever it holds (device reset, resize).
  static void Invalidate();
};

}  // namespace plat
