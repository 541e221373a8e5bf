// Screen-space canvas: lays out the interface elements under its node over the whole output and
// draws them as a draw pass of the app, after the world (pass order = sortingOrder).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/render/world_pass.h"
#include "platform/scene.h"

namespace plat {

class Graphic;

// Scales the canvas from a reference resolution: the logarithmic blend of the width and height
// ratios, weighted by match (0 = width only, 1 = height only).
class CanvasScaler : public Component {
 public:
  bool scaleWithScreenSize = true;  // false: one reference unit per pixel
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  bool keepReferenceOnScreen = false;  // never so large that part of the reference area leaves the window
  float ScaleFor(int width, int height) const;
};

// Marks a canvas whose graphics take pointer events.
class GraphicRaycaster : public Component {};

class Canvas : public Component {
 public:
  void SetSortingOrder(int order);  // its draw pass order (the world draws at 0)
  int SortingOrder() const { return _order; }

  // Lays the tree out for an output of w x h pixels. Drawing and raycasts do it themselves.
  void Refresh(int w, int h);
  float Scale() const { return _scale; }  // output pixels per reference unit
  // Labels never draw their glyphs smaller than this many output pixels, however small the scale.
  void SetMinTextPixels(int px) { _minTextPixels = px; }
  int MinTextPixels() const { return _minTextPixels; }
  Vec2 Size() const { return _size; }  // the canvas in reference units
  const Affine2& ToScreen() const { return _toScreen; }
  Vec2 ScreenToCanvas(Vec2 px) const { return _fromScreen.Apply(px); }
  // Topmost raycast target under the output pixel (laid out for the app's current output).
  Graphic* Raycast(Vec2 px);
  bool Raycasts() const;  // active with a GraphicRaycaster
  int LastDrawCalls() const { return _drawCalls; }

  // Every live canvas, in creation order.
  static const std::vector<Canvas*>& All();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Walk(Node* node, const Rect& rect, const Affine2& toCanvas, float alpha);
  void Draw(SDL_Renderer* renderer, int w, int h);
  void RefreshForApp();

  int _order = 0;
  int _passId = 0;
  float _scale = 1;
  int _minTextPixels = 0;
  Vec2 _size{};
  Affine2 _toScreen{}, _fromScreen{};
  std::vector<Graphic*> _drawList;  // graphics in draw order, from the last layout
  QuadBatch _batch;
  int _drawCalls = 0;
};

}  // namespace plat
