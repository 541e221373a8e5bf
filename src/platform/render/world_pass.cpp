#include "platform/render/world_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/render/frame_record.h"
#include "platform/render/sprite_renderer.h"

namespace plat {

SDL_Color ToSdlColor(Color c) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, so never negative
  auto to8 = [](float v) { return Uint8(Clamp01(v) * 255.0f + 0.5f); };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// ---------------------------------------------------------------- QuadBatch

void QuadBatch::Begin(SDL_Renderer* renderer) {
  _renderer = renderer;
  _texture = nullptr;
  _vertices.clear();
  _indices.clear();
  _drawCalls = 0;
  _quads = 0;
}

// Room for a busy frame's longest run of one texture from the start: a run that first grew the
// lists in play would allocate in the middle of a level.
QuadBatch::QuadBatch() {
  _vertices.reserve(4 * 512);
  _indices.reserve(6 * 512);
}

void QuadBatch::AddQuad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], SDL_Color color) {
  if (texture != _texture) {
    Flush();
    _texture = texture;
  }
  int base = int(_vertices.size());
  for (int i = 0; i < 4; ++i)
    _vertices.push_back(SDL_Vertex{{corners[i].x, corners[i].y}, color, {uvs[i].x, uvs[i].y}});
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
  ++_quads;
}

void QuadBatch::AddSprite(const Sprite& sprite, const Affine2& toScreen, Color tint) {
  const Texture& tex = *sprite.texture;
  SDL_Texture* native = sprite.texture->Native();
  if (!native) return;
  const Rect& r = sprite.rect;
  float ppu = sprite.pixelsPerUnit;
  float x0 = -sprite.pivot.x * r.w / ppu, x1 = x0 + r.w / ppu;
  float y0 = -sprite.pivot.y * r.h / ppu, y1 = y0 + r.h / ppu;
  Vec2 corners[4] = {toScreen.Apply({x0, y0}), toScreen.Apply({x1, y0}), toScreen.Apply({x1, y1}),
                     toScreen.Apply({x0, y1})};
  // Uploads are top row first, so v counts down from the top of the image.
  float iw = 1.0f / float(tex.Width()), ih = 1.0f / float(tex.Height());
  float u0 = r.x * iw, u1 = (r.x + r.w) * iw;
  float vBottom = 1.0f - r.y * ih, vTop = 1.0f - (r.y + r.h) * ih;
  Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  AddQuad(native, corners, uvs, ToSdlColor(tint));
}

void QuadBatch::Flush() {
  if (_renderer && !_indices.empty()) {
    FrameRecord::Geometry(_renderer, _texture, _vertices.data(), int(_vertices.size()), _indices.data(),
                          int(_indices.size()));
    ++_drawCalls;
  }
  _vertices.clear();
  _indices.clear();
}

// ---------------------------------------------------------------- WorldPass

namespace {
struct Item {
  int order;
  uint64_t sequence;
  SpriteRenderer* sr;
};

struct PassState {
  std::vector<Item> items;
  QuadBatch batch;
  WorldPassStats stats;
};

PassState& State() {
  static PassState s;
  return s;
}

// Active all the way up, and not queued for destruction: a node destroyed this frame is already gone.
bool Visible(const Node* node) {
  for (const Node* n = node; n; n = n->Parent())
    if (!n->ActiveSelf() || n->IsDestroyed()) return false;
  return true;
}

bool Drawable(const SpriteRenderer* sr) {
  if (!sr->Enabled() || !sr->sprite || sr->sprite->Destroyed()) return false;
  if (sr->color.a <= 0) return false;
  return sr->GetNode() && Visible(sr->GetNode());
}

// True when the quad lies wholly on the far side of one edge of the clip rectangle.
bool OutsideClip(const Sprite& s, const Affine2& m, const SDL_Rect& clip) {
  const Rect& r = s.rect;
  float x0 = -s.pivot.x * r.w / s.pixelsPerUnit, x1 = x0 + r.w / s.pixelsPerUnit;
  float y0 = -s.pivot.y * r.h / s.pixelsPerUnit, y1 = y0 + r.h / s.pixelsPerUnit;
  Vec2 p[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return maxX < float(clip.x) || minX > float(clip.x + clip.w) || maxY < float(clip.y) || minY > float(clip.y + clip.h);
}
// A world rectangle through the view, as whole window pixels (the view is axis-aligned).
SDL_Rect ScreenRectOf(const Rect& r, const Affine2& view) {
  Vec2 a = view.Apply({r.x, r.y}), b = view.Apply({r.x + r.w, r.y + r.h});
  int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
  int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void WorldPass::Draw(SDL_Renderer* renderer, int w, int h) {
  PassState& st = State();
  st.stats = {};
  Camera* cam = Camera::Main();
  if (!renderer || !cam) return;
  Rect px = cam->PixelRect(w, h);
  SDL_Rect clip{int(std::lround(px.x)), int(std::lround(px.y)), int(std::lround(px.w)), int(std::lround(px.h))};
  if (clip.w <= 0 || clip.h <= 0) return;

  st.items.clear();
  for (SpriteRenderer* sr : SpriteRenderer::All())
    if (Drawable(sr)) st.items.push_back({sr->sortingOrder, sr->Sequence(), sr});
  std::sort(st.items.begin(), st.items.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });

  Affine2 view = cam->WorldToScreenMatrix(w, h);
  FrameRecord::ClipRect(renderer, &clip);
  st.batch.Begin(renderer);
  SDL_Rect cut = clip;  // the cut in force; a change flushes the batch first
  for (const Item& it : st.items) {
    Affine2 m = view * it.sr->GetNode()->WorldMatrix();
    SDL_Rect itemClip = it.sr->clip ? Intersect(clip, ScreenRectOf(*it.sr->clip, view)) : clip;
    if (itemClip.w <= 0 || itemClip.h <= 0 || OutsideClip(*it.sr->sprite, m, itemClip)) continue;
    if (!SDL_RectEquals(&cut, &itemClip)) {
      st.batch.Flush();
      FrameRecord::ClipRect(renderer, &itemClip);
      cut = itemClip;
    }
    st.batch.AddSprite(*it.sr->sprite, m, it.sr->color);
  }
  st.batch.Flush();
  FrameRecord::ClipRect(renderer, nullptr);
  st.stats = {st.batch.Quads(), st.batch.DrawCalls()};
}

const WorldPassStats& WorldPass::LastStats() { return State().stats; }

}  // namespace plat
