/*
 * Lays out a tree of interface nodes for the output size and draws its graphics as a pass of the
 * app. Refresh computes the scale and the screen transforms, then Walk places the nodes and
 * rebuilds the draw list. Both Draw and Raycast refresh first, so they work on the current tree,
 * and they read the same list in opposite directions. A static registry tracks the canvases
 * between Awake and OnDestroy.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/app.h"
#include "platform/render/frame_record.h"
#include "platform/text/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace plat {
namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

float CanvasScaler::ScaleFor(int width, int height) const {
  if (!scaleWithScreenSize || width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1;
  // Blending logarithms treats doubling and halving evenly. For 2560x720 against 1280x720 at match
  // 0.5, lw = 1 and lh = 0, giving 2^0.5, about 1.41; keepReferenceOnScreen then lowers it to 1,
  // the height ratio.
  float lw = std::log2(float(width) / referenceResolution.x);
  float lh = std::log2(float(height) / referenceResolution.y);
  float scale = std::exp2(Lerp(lw, lh, matchWidthOrHeight));
  if (keepReferenceOnScreen)
    scale = std::min({scale, float(width) / referenceResolution.x, float(height) / referenceResolution.y});
  return scale;
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() {
  Registry().push_back(this);
  SetSortingOrder(0);
}

void Canvas::OnDestroy() {
  std::erase(Registry(), this);
  if (App* app = App::Instance(); app && _passId) app->RemoveDrawPass(_passId);
  _passId = 0;
  // Glyph textures belong to the renderer, which may go next.
  if (Registry().empty()) UiFonts().ReleaseTextures();
}

void Canvas::SetSortingOrder(int order) {
  _order = order;
  App* app = App::Instance();
  if (!app) return;
  // The order is handed over when a pass is added, so changing it means replacing the pass.
  if (_passId) app->RemoveDrawPass(_passId);
  _passId = app->AddDrawPass(order, [this](SDL_Renderer* r, int w, int h) { Draw(r, w, h); });
}

bool Canvas::Raycasts() const { return ActiveAndEnabled() && GetNode()->GetComponent<GraphicRaycaster>() != nullptr; }

void Canvas::Refresh(int w, int h) {
  const CanvasScaler* scaler = GetNode()->GetComponent<CanvasScaler>();
  _scale = scaler ? scaler->ScaleFor(w, h) : 1;
  _size = {float(w) / _scale, float(h) / _scale};
  // Flips y, since canvas y runs up and screen y runs down: with h = 720 and scale 2, canvas y 0
  // lands on 720 and canvas y 360 on 0.
  _toScreen = {_scale, 0, 0, -_scale, 0, float(h)};
  _fromScreen = _toScreen.Inverse();
  _drawList.clear();
  Rect whole{0, 0, _size.x, _size.y};
  if (RectTransform* rt = GetNode()->GetComponent<RectTransform>()) {
    // The canvas's own rectangle is set directly rather than through Place, because it always
    // covers the whole output.
    rt->_rect = whole;
    rt->_toCanvas = {};
    rt->_canvas = this;
  }
  const CanvasGroup* own = GetNode()->GetComponent<CanvasGroup>();
  Walk(GetNode(), whole, {}, own ? own->alpha : 1);
}

// Parents enter the draw list before their children, and earlier siblings before later ones, so
// later entries draw on top. A child without a RectTransform passes on its parent's rectangle and
// transform. Group alphas multiply down the tree: 0.5 inside 0.5 gives 0.25.
void Canvas::Walk(Node* node, const Rect& rect, const Affine2& toCanvas, float alpha) {
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    Node* child = node->Child(i);
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    Rect r = rect;
    Affine2 m = toCanvas;
    float a = alpha;
    if (const CanvasGroup* group = child->GetComponent<CanvasGroup>(); group && group->Enabled()) a *= group->alpha;
    if (RectTransform* rt = child->GetComponent<RectTransform>()) {
      rt->Place(rect, toCanvas, this);
      r = rt->_rect;
      m = rt->_toCanvas;
    }
    if (Graphic* g = child->GetComponent<Graphic>(); g && g->Enabled()) {
      g->_rect = r;
      g->_toCanvas = m;
      g->_groupAlpha = a;
      _drawList.push_back(g);
    }
    Walk(child, r, m, a);
  }
}

void Canvas::RefreshForApp() {
  App* app = App::Instance();
  if (app) Refresh(app->OutputWidth(), app->OutputHeight());
}

Graphic* Canvas::Raycast(Vec2 px) {
  if (!ActiveAndEnabled()) return nullptr;
  RefreshForApp();
  Vec2 p = ScreenToCanvas(px);
  // Backwards through the draw order, so the graphic drawn last, on top, is hit first.
  for (size_t i = _drawList.size(); i-- > 0;) {
    Graphic* g = _drawList[i];
    if (g->raycastTarget && g->Contains(p)) return g;
  }
  return nullptr;
}

void Canvas::Draw(SDL_Renderer* renderer, int w, int h) {
  if (!ActiveAndEnabled() || !renderer) return;
  Refresh(w, h);
  FrameRecord::Viewport(renderer, nullptr);
  FrameRecord::ClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  _batch.Begin(renderer);
  int textCalls = 0;
  auto context = [&](const Graphic* g) {
    return UiDrawContext{renderer, _batch, textCalls, g->_rect, _toScreen * g->_toCanvas, _scale, _minTextPixels};
  };
  // All graphics are prepared before the first one draws.
  for (Graphic* g : _drawList) g->Prepare(context(g));
  for (Graphic* g : _drawList) {
    UiDrawContext ctx = context(g);
    g->Draw(ctx);
  }
  // Quads still held in the batch go out here, before its draw calls are counted.
  _batch.Flush();
  _drawCalls = _batch.DrawCalls() + textCalls;
}

}  // namespace plat
