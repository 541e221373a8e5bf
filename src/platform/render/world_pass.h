// Drawing sprites: a quad batcher over SDL_RenderGeometry, and the world pass that draws every
// visible sprite renderer through the main camera.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/math.h"
#include "platform/render/texture.h"

namespace plat {

// Collects textured quads; consecutive quads on one texture go out as one SDL_RenderGeometry call.
// Keeps its buffers between frames, so a steady frame does not allocate.
class QuadBatch {
 public:
  QuadBatch();
  void Begin(SDL_Renderer* renderer);
  // The sprite's rectangle around its pivot, in sprite units, through `toScreen`, tinted.
  void AddSprite(const Sprite& sprite, const Affine2& toScreen, Color tint);
  // A quad with corners bottom-left, bottom-right, top-right, top-left and their texture coordinates
  // (SDL's, v down), one colour for all four.
  void AddQuad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], SDL_Color color);
  void Flush();  // draws what is pending
  int DrawCalls() const { return _drawCalls; }
  int Quads() const { return _quads; }

 private:
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _texture = nullptr;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  int _drawCalls = 0;
  int _quads = 0;
};

// What the last world pass drew.
struct WorldPassStats {
  int sprites = 0;    // quads drawn
  int drawCalls = 0;  // SDL_RenderGeometry calls
};

struct WorldPass {
  // Every enabled SpriteRenderer with a live sprite on an active node, by sorting order (ties in
  // creation order), through Camera::Main() and clipped to its viewport. Nothing without a camera.
  static void Draw(SDL_Renderer* renderer, int w, int h);
  static const WorldPassStats& LastStats();
};

// Tint as 8-bit vertex colour.
SDL_Color ToSdlColor(Color c);

}  // namespace plat
