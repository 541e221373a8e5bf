/*
 * Computes an element's rectangle and its transform to canvas space. Place stores both for
 * ScreenRect and the getters to read, so changes to anchors, offsets or pivot show there only
 * after the next Place.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

namespace plat {

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  // Uses the current pivot, so set that first. Offsets 10, 10 and -10, -20 with a centred pivot
  // give sizeDelta -20, -30 and anchoredPosition 0, -5.
  anchoredPosition = offsetMin + Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

Canvas* RectTransform::GetCanvas() const { return _canvas.Get(); }

void RectTransform::Place(const Rect& parent, const Affine2& parentToCanvas, Canvas* canvas) {
  Vec2 spread{(anchorMax.x - anchorMin.x) * parent.w, (anchorMax.y - anchorMin.y) * parent.h};
  Vec2 size = spread + sizeDelta;
  Vec2 reference{parent.x + Lerp(anchorMin.x, anchorMax.x, pivot.x) * parent.w,
                 parent.y + Lerp(anchorMin.y, anchorMax.y, pivot.y) * parent.h};
  Vec2 origin = reference + anchoredPosition;
  // Putting the pivot at the origin makes rotation and scale act about it.
  _rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Node* n = GetNode();
  Vec3 s = n->LocalScale();
  _toCanvas = parentToCanvas * Affine2::Trs(origin, n->LocalRotation(), {s.x, s.y});
  _canvas = canvas;
}

Rect RectTransform::ScreenRect() const {
  Canvas* canvas = GetCanvas();
  Affine2 m = canvas ? canvas->ToScreen() * _toCanvas : _toCanvas;
  // Rotation can make any corner the extreme one, so all four are measured.
  Vec2 c[4] = {m.Apply({_rect.x, _rect.y}), m.Apply({_rect.x + _rect.w, _rect.y}),
               m.Apply({_rect.x, _rect.y + _rect.h}), m.Apply({_rect.x + _rect.w, _rect.y + _rect.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (Vec2 p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace plat
