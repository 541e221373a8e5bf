// Rect transforms: where an interface element sits inside its parent's rectangle.
//
// Canvas space is in reference units with the origin at the bottom left and y up. An element's
// rectangle comes from its anchors (fractions of the parent's rectangle), its pivot (a fraction of
// its own size), the pivot's offset from the anchor point and the size beyond the anchors' spread.
// Rotation and scale are the node's own (LocalRotation in degrees counter-clockwise, LocalScale),
// applied about the pivot. The canvas lays every element out before drawing and before raycasts.
#pragma once

#include "platform/object.h"
#include "platform/scene.h"

namespace plat {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, fraction of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor
  Vec2 pivot{0.5f, 0.5f};      // fraction of this rectangle the position refers to
  Vec2 anchoredPosition{};     // pivot's offset from the anchor reference point, units
  Vec2 sizeDelta{100, 100};    // size minus the anchors' spread, units

  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent exactly: anchors 0..1, no offsets.
  void Stretch();
  // Sets the lower-left and upper-right corners' offsets from their anchors, keeping the pivot.
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

  // Results of the last layout.
  Rect LocalRect() const { return _rect; }               // own space: pivot at the origin, y up
  const Affine2& ToCanvas() const { return _toCanvas; }  // own space to canvas units
  Rect ScreenRect() const;                               // bounding box in output pixels, y down
  Canvas* GetCanvas() const;                             // the canvas that laid it out last

 private:
  friend class Canvas;
  void Place(const Rect& parentRect, const Affine2& parentToCanvas, Canvas* canvas);

  Rect _rect{};
  Affine2 _toCanvas{};
  Handle<Canvas> _canvas;
};

}  // namespace plat
