/*
 * Keeps a list of the live cameras, picks the main one from it, and maps world positions through a
 * camera's viewport to window pixels.
 */
#include "platform/camera.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}
}  // namespace

// List order is construction order, so among several enabled cameras the earliest built wins.
Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Camera* Camera::Main() {
  for (Camera* c : Cameras())
    if (c->ActiveAndEnabled()) return c;
  return nullptr;
}

Rect Camera::PixelRect(int w, int h) const {
  float x = viewport.x * w, width = viewport.w * w, height = viewport.h * h;
  // Flips the bottom-left origin: y 0 and height 0.25 on a 600-pixel window give top 450.
  float top = (1.0f - viewport.y - viewport.h) * h;
  return {x, top, width, height};
}

Affine2 Camera::WorldToScreenMatrix(int w, int h) const {
  Rect px = PixelRect(w, h);
  Vec3 pos = GetNode() ? GetNode()->WorldPosition() : Vec3{};
  // Keeps the divisions below from hitting zero.
  float halfH = std::max(orthographicSize, 1e-4f);
  float halfW = halfH * (px.h > 0 ? px.w / px.h : 1.0f);
  float sx = px.w / (2 * halfW), sy = px.h / (2 * halfH);
  // x' = px.x + (x - (pos.x - halfW)) * sx ; y' = px.y + ((pos.y + halfH) - y) * sy
  return {sx, 0, 0, -sy, px.x + (halfW - pos.x) * sx, px.y + (pos.y + halfH) * sy};
}

}  // namespace plat
