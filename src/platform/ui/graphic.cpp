#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Where the ray from the centre at this angle leaves the square -1..1.
Vec2 SquareEdge(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

float OriginAngle(FillOrigin o) {
  switch (o) {
    case FillOrigin::Right: return 0;
    case FillOrigin::Top: return 90;
    case FillOrigin::Left: return 180;
    case FillOrigin::Bottom: break;
  }
  return 270;
}

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top edge in SDL's texture space
};

UvRect SpriteUv(const Sprite& s) {
  float w = float(s.texture->Width()), h = float(s.texture->Height());
  // Sprite rectangles count rows from the bottom; SDL textures from the top.
  return {s.rect.x / w, 1 - (s.rect.y + s.rect.h) / h, (s.rect.x + s.rect.w) / w, 1 - s.rect.y / h};
}

}  // namespace

bool Graphic::Contains(Vec2 canvasPoint) const {
  Vec2 p = _toCanvas.Inverse().Apply(canvasPoint);
  return _rect.Contains(p);
}

void Image::Draw(UiDrawContext& ctx) {
  SDL_Color col = ToSdlColor(DrawColor());
  if (col.a == 0 || ctx.rect.w <= 0 || ctx.rect.h <= 0) return;
  if (type == ImageType::Filled && fillAmount <= 0) return;
  SDL_Texture* texture = nullptr;
  UvRect uv;
  if (sprite && sprite->texture && !sprite->Destroyed()) {
    texture = sprite->texture->Native();
    uv = SpriteUv(*sprite);
  } else {
    // Plain boxes sample white: one shader for every draw, which the rasteriser compiles once.
    texture = Texture::WhiteTexture()->Native();
  }
  const Rect& r = ctx.rect;
  // Normalised positions in the rectangle (0..1, y up) -> screen point and texture coordinate.
  auto emit = [&](Vec2 n, Vec2& point, Vec2& tex) {
    point = ctx.toScreen.Apply({r.x + n.x * r.w, r.y + n.y * r.h});
    tex = {Lerp(uv.u0, uv.u1, n.x), Lerp(uv.v1, uv.v0, n.y)};
  };
  if (type == ImageType::Sliced) {
    // Nine quads: rectangle stops and texture stops per axis, both as shares of the whole.
    const float bx = std::min(sliceUnits, r.w * 0.5f) / r.w, by = std::min(sliceUnits, r.h * 0.5f) / r.h;
    const float f = std::min(Clamp01(sliceFraction), 0.5f);
    const float xs[4] = {0, bx, 1 - bx, 1}, ys[4] = {0, by, 1 - by, 1}, ts[4] = {0, f, 1 - f, 1};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        Vec2 quad[4], quadUv[4];
        const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
        for (int k = 0; k < 4; ++k) {
          quad[k] = ctx.toScreen.Apply({r.x + xs[ci[k]] * r.w, r.y + ys[cj[k]] * r.h});
          quadUv[k] = {Lerp(uv.u0, uv.u1, ts[ci[k]]), Lerp(uv.v1, uv.v0, ts[cj[k]])};
        }
        ctx.batch.AddQuad(texture, quad, quadUv, col);
      }
    }
    return;
  }
  Vec2 points[8], uvs[8];
  int count = 0;
  if (type == ImageType::Simple || fillAmount >= 1) {
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 n : corners) emit(n, points[count], uvs[count]), ++count;
    ctx.batch.AddQuad(texture, points, uvs, col);
    return;
  }
  {
    // The wedge clipped to the rectangle: centre, start edge point, the corners passed, end point.
    float start = OriginAngle(fillOrigin), sweep = Clamp01(fillAmount) * 360.0f;
    float dir = fillClockwise ? -1.0f : 1.0f;
    auto add = [&](float degrees) {
      Vec2 e = SquareEdge(degrees * Deg2Rad);
      emit({0.5f + 0.5f * e.x, 0.5f + 0.5f * e.y}, points[count], uvs[count]);
      ++count;
    };
    emit({0.5f, 0.5f}, points[count], uvs[count]);
    ++count;
    add(start);
    // Corners passed on the way, in the order the fill reaches them.
    float along[4];
    for (int k = 0; k < 4; ++k) along[k] = std::fmod((45.0f + 90.0f * k - start) * dir + 720.0f, 360.0f);
    std::sort(along, along + 4);
    for (float a : along)
      if (a > 0 && a < sweep) add(start + dir * a);
    add(start + dir * sweep);
  }
  // The wedge as a fan around the centre; each slice is a quad with its last corner doubled.
  for (int i = 1; i + 1 < count; ++i) {
    const Vec2 quad[4] = {points[0], points[i], points[i + 1], points[i + 1]};
    const Vec2 quadUv[4] = {uvs[0], uvs[i], uvs[i + 1], uvs[i + 1]};
    ctx.batch.AddQuad(texture, quad, quadUv, col);
  }
}

}  // namespace plat
