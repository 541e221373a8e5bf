// Graphics: what an interface element shows. One graphic per node; the canvas draws them in tree
// order (later siblings over earlier ones) and raycasts them in the opposite order.
#pragma once

#include <memory>

#include "platform/render/texture.h"
#include "platform/render/world_pass.h"
#include "platform/scene.h"

namespace plat {

class RectTransform;

// What a graphic needs to draw itself: its rectangle and where its space lands on the screen.
struct UiDrawContext {
  SDL_Renderer* renderer;
  QuadBatch& batch;
  int& otherCalls;        // draw calls made outside the batch (text)
  Rect rect;              // the element's rectangle in its own space (y up)
  Affine2 toScreen;       // own space to output pixels (y down)
  float scale = 1;        // output pixels per reference unit
  int minTextPixels = 0;  // no glyph smaller than this many output pixels
};

class Graphic : public Component {
 public:
  Color color = Color::White();  // the element's own colour
  Color tint = Color::White();   // multiplied on top by whoever animates it (button tints)
  bool raycastTarget = true;     // catches pointer events

  // What it draws with: colour times tint, faded by the groups it sits in.
  Color DrawColor() const {
    Color c = color * tint;
    c.a *= _groupAlpha;
    return c;
  }
  // Results of the last layout: the rectangle in own space and own space to canvas units.
  Rect LocalRect() const { return _rect; }
  const Affine2& ToCanvas() const { return _toCanvas; }
  // True when the canvas point lies inside the element's rectangle.
  bool Contains(Vec2 canvasPoint) const;
  // Before any graphic of the frame draws: work that must not fall between draw calls (text
  // layout, whose new glyphs would otherwise update a texture the renderer is still drawing with).
  virtual void Prepare(const UiDrawContext&) {}
  virtual void Draw(UiDrawContext& ctx) = 0;

 private:
  friend class Canvas;
  Rect _rect{};
  Affine2 _toCanvas{};
  float _groupAlpha = 1;
};

// Fades a whole branch of the interface: every graphic at or under its node draws with its alpha
// times this one (nested groups multiply). Pointer events are not affected.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
};

enum class ImageType : uint8_t { Simple, Filled, Sliced };
enum class FillOrigin : uint8_t { Bottom, Right, Top, Left };

// A rectangle: solid when it has no sprite, else the sprite stretched over it, tinted by its colour.
// Filled images show a radial wedge of 360 degrees times fillAmount. Sliced images keep the
// sprite's corners at a fixed size and stretch only its middle, so rounded boards scale to any box.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;  // nullptr draws a plain rectangle
  ImageType type = ImageType::Simple;
  float sliceFraction = 0.25f;                 // each side's border as a share of the sprite (Sliced)
  float sliceUnits = 16;                       // the border's size in the element's own units (Sliced)
  FillOrigin fillOrigin = FillOrigin::Bottom;  // where the wedge starts (Filled)
  bool fillClockwise = true;                   // which way it grows (Filled)
  float fillAmount = 1;                        // 0..1 of the full turn (Filled)

  void Draw(UiDrawContext& ctx) override;
};

}  // namespace plat
