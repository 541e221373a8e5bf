/*
 * Turns the quads of a layout into triangles and passes them to FrameRecord::Geometry in one batch
 * per glyph page. The plain overload wraps its color in a single pass and its origin in a
 * translation, then calls the general one. Both share static buffers that are refilled on each
 * call, so drawing must not run on two threads at once.
 */
#include "platform/text/text_draw.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/render/frame_record.h"
#include "platform/text/glyph_atlas.h"

namespace plat {
namespace {

// Reused across calls: drawing never allocates once these have grown to a frame's need.
struct Scratch {
  std::vector<GlyphPage*> pages;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

Scratch& Buffers() {
  static Scratch s;
  return s;
}

// Adding 0.5 before truncating rounds to nearest: 0.5 becomes 127.5, then 128.
SDL_Color ToSdl(Color c) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, so never negative
  auto channel = [](float v) { return Uint8(Clamp01(v) * 255.0f + 0.5f); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void AppendQuad(Scratch& s, const GlyphQuad& q, const Affine2& xf, Vec2 offset, SDL_Color color, float invW,
                float invH) {
  int base = int(s.vertices.size());
  float u0 = float(q.srcX) * invW, v0 = float(q.srcY) * invH;
  float u1 = float(q.srcX + q.w) * invW, v1 = float(q.srcY + q.h) * invH;
  float x0 = float(q.x), y0 = float(q.y), x1 = float(q.x + q.w), y1 = float(q.y + q.h);
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const SDL_FPoint uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int k = 0; k < 4; ++k) {
    // The pass offset is added after the transform, so it stays in screen pixels whatever scale
    // toScreen applies.
    Vec2 p = xf.Apply(corners[k]) + offset;
    s.vertices.push_back({{p.x, p.y}, color, uvs[k]});
  }
  // Two triangles share the diagonal from corner 0 to corner 2; the second quad, with base 4, gets
  // 4, 5, 6, 4, 6, 7.
  for (int k : {0, 1, 2, 0, 2, 3}) s.indices.push_back(base + k);
}

}  // namespace

void DrawTextLayout(SDL_Renderer* renderer, const TextLayout& layout, Vec2 origin, Color color) {
  const TextPass pass{{0, 0}, color};
  DrawTextLayout(renderer, layout, Affine2{1, 0, 0, 1, origin.x, origin.y}, std::span<const TextPass>(&pass, 1));
}

void DrawTextLayout(SDL_Renderer* renderer, const TextLayout& layout, const Affine2& toScreen,
                    std::span<const TextPass> passes) {
  const std::vector<GlyphQuad>& quads = layout.Quads();
  // The stale check must come before any q.page is used, since those pages may have been freed
  // with their atlas.
  if (!renderer || quads.empty() || passes.empty() || layout.Stale()) return;
  Scratch& s = Buffers();
  s.pages.clear();
  for (const GlyphQuad& q : quads)
    if (std::find(s.pages.begin(), s.pages.end(), q.page) == s.pages.end()) s.pages.push_back(q.page);

  for (GlyphPage* page : s.pages) {
    SDL_Texture* texture = page->Texture(renderer);
    // A page whose texture cannot be made is skipped; the others still draw.
    if (!texture) continue;
    float invW = 1.0f / float(page->Width()), invH = 1.0f / float(page->Height());
    s.vertices.clear();
    s.indices.clear();
    // Passes form the outer loop so that, within a page, later ones land on top of earlier ones.
    for (const TextPass& pass : passes) {
      SDL_Color color = ToSdl(pass.color);
      if (color.a == 0) continue;
      for (const GlyphQuad& q : quads)
        if (q.page == page) AppendQuad(s, q, toScreen, pass.offset, color, invW, invH);
    }
    if (s.indices.empty()) continue;
    FrameRecord::Geometry(renderer, texture, s.vertices.data(), int(s.vertices.size()), s.indices.data(),
                          int(s.indices.size()));
  }
}

}  // namespace plat
