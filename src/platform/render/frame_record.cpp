/*
 * Keeps a frame's draw calls as a list of ops over shared vertex and index arrays, so that the
 * frame can be compared with the previous one before SDL sees it. Begin empties the current frame
 * and the draw calls append to it through Put; the caller can then ask SameAsLast and either drop
 * the frame or submit it. Submit replays the ops in order and swaps the two frames. Everything
 * works on one static state without locks, so calls must not overlap between threads.
 */
#include "platform/render/frame_record.h"

#include <cstring>

namespace plat {
namespace {

struct Op {
  enum Kind : int { Geometry, Clip, NoClip, Viewport, NoViewport, Clear, Fill } kind;
  SDL_Texture* texture = nullptr;
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  SDL_Rect rect{};
  SDL_FRect frect{};
  SDL_Color color{};
};

struct Frame {
  std::vector<Op> ops;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // Room for a busy frame from the start, so that the busiest one in play does not grow them.
  Frame() {
    ops.reserve(512);
    vertices.reserve(4 * 2048);
    indices.reserve(6 * 2048);
  }
  void Clear() {
    ops.clear();
    vertices.clear();
    indices.clear();
  }
};

struct State {
  SDL_Renderer* renderer = nullptr;
  bool recording = false;
  bool haveLast = false;
  Frame now, last;  // swapped at each submit, so neither reallocates once grown
};

State& S() {
  static State s;
  return s;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// firstVertex and firstIndex are left out: they are running sums of the counts, so ops that match
// in count and order have the same offsets.
bool SameOps(const Op& a, const Op& b) {
  return a.kind == b.kind && a.texture == b.texture && a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
         std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0 && SameRect(a.frect, b.frect) &&
         std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

// One call to SDL; v and idx are the op's own vertices and indices.
void SendOne(SDL_Renderer* r, const Op& op, const SDL_Vertex* v, const int* idx) {
  switch (op.kind) {
    case Op::Geometry:
      SDL_RenderGeometry(r, op.texture, v, op.vertexCount, op.indexCount ? idx : nullptr, op.indexCount);
      break;
    case Op::Clip: SDL_RenderSetClipRect(r, &op.rect); break;
    case Op::NoClip: SDL_RenderSetClipRect(r, nullptr); break;
    case Op::Viewport: SDL_RenderSetViewport(r, &op.rect); break;
    case Op::NoViewport: SDL_RenderSetViewport(r, nullptr); break;
    case Op::Clear:
      SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
      SDL_RenderClear(r);
      break;
    case Op::Fill:
      SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
      // The blend mode stays set on the renderer, so it goes back to BLEND afterwards; otherwise
      // later untextured geometry would overwrite instead of blend.
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(r, &op.frect);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      break;
  }
}

void Send(SDL_Renderer* r, const Frame& f) {
  for (const Op& op : f.ops) SendOne(r, op, f.vertices.data() + op.firstVertex, f.indices.data() + op.firstIndex);
}

// Records the op, or (outside a frame, or for another renderer) sends it at once.
void Put(SDL_Renderer* r, const Op& op, const SDL_Vertex* v = nullptr, const int* idx = nullptr) {
  State& s = S();
  Frame& f = s.now;
  if (!s.recording || r != s.renderer) {
    SendOne(r, op, v, idx);
    return;
  }
  // The kept op gets offsets, not pointers, since the arrays may move as they grow. Indices stay
  // relative to the op's own vertices: after one quad of 4 vertices and 6 indices the next op has
  // firstVertex 4 and firstIndex 6, yet its indices still count from 0.
  Op kept = op;
  kept.firstVertex = int(f.vertices.size());
  kept.firstIndex = int(f.indices.size());
  if (v) f.vertices.insert(f.vertices.end(), v, v + op.vertexCount);
  if (idx) f.indices.insert(f.indices.end(), idx, idx + op.indexCount);
  f.ops.push_back(kept);
}

}  // namespace

void FrameRecord::Begin(SDL_Renderer* renderer) {
  State& s = S();
  // A last frame sent to another renderer says nothing about what this one shows, so its first
  // frame must not match.
  if (s.renderer != renderer) s.haveLast = false;
  s.renderer = renderer;
  s.now.Clear();
  s.recording = true;
}

void FrameRecord::Geometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  Op op{Op::Geometry};
  op.texture = t;
  op.vertexCount = nv;
  op.indexCount = idx ? ni : 0;
  Put(r, op, v, idx);
}

void FrameRecord::ClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
  Op op{rect ? Op::Clip : Op::NoClip};
  if (rect) op.rect = *rect;
  Put(r, op);
}

void FrameRecord::Viewport(SDL_Renderer* r, const SDL_Rect* rect) {
  Op op{rect ? Op::Viewport : Op::NoViewport};
  if (rect) op.rect = *rect;
  Put(r, op);
}

void FrameRecord::Clear(SDL_Renderer* r, SDL_Color color) {
  Op op{Op::Clear};
  op.color = color;
  Put(r, op);
}

void FrameRecord::Fill(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color color) {
  Op op{Op::Fill};
  op.frect = rect;
  op.color = color;
  Put(r, op);
}

// memcmp wants real pointers even for no bytes, and an empty buffer has none.
template <typename T>
static bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // Reads b for the length of a, so the caller must have found the sizes equal first.
  return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool FrameRecord::SameAsLast() {
  const State& s = S();
  const Frame &a = s.now, &b = s.last;
  if (!s.haveLast || a.ops.size() != b.ops.size() || a.vertices.size() != b.vertices.size() ||
      a.indices.size() != b.indices.size())
    return false;
  for (size_t i = 0; i < a.ops.size(); ++i)
    if (!SameOps(a.ops[i], b.ops[i])) return false;
  // Vertices compare by bytes, so 0.0 against -0.0 counts as a change; that only costs a redraw.
  return SameBytes(a.vertices, b.vertices) && SameBytes(a.indices, b.indices);
}

void FrameRecord::Submit() {
  State& s = S();
  s.recording = false;
  if (s.renderer) Send(s.renderer, s.now);
  std::swap(s.now, s.last);
  s.haveLast = true;
}

// The dropped ops stay in place until the next Begin clears them. The last frame is kept, so the
// next one is still compared with what was submitted.
void FrameRecord::Drop() { S().recording = false; }

void FrameRecord::Invalidate() { S().haveLast = false; }

}  // namespace plat
