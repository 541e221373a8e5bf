/*
 * Holds the process-wide interface fonts and lays out and draws text labels. PrefetchUiFont can
 * start the font work early; UiFonts collects its result, and UiFont resolves the font itself if
 * none arrived. State has no lock, so these three functions belong on one thread. For a label,
 * Prepare refreshes the cached layout when an input changed, and Draw calls it again before
 * mapping layout pixels to the screen.
 */
#include "platform/ui/label.h"

#include <array>
#include <cmath>
#include <future>

#include "platform/log.h"
#include "platform/text/font_library.h"
#include "platform/text/text_draw.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/worker.h"

namespace plat {

namespace {
struct UiFontState {
  FontLibrary* library = nullptr;
  Font* font = nullptr;
  std::future<Font*> pending;  // the prefetch, until someone needs the fonts
};

// Never destroyed: static destruction order would otherwise race the renderer's.
UiFontState& State() {
  static UiFontState* s = [] {
    auto* st = new UiFontState;
    st->library = new FontLibrary();
    return st;
  }();
  return *s;
}

Font* ResolveAndOpen(FontLibrary& library, const FontRequest& request) {
  Font* font = library.Resolve(request);
  font->OpenFaces();
  return font;
}
}  // namespace

void PrefetchUiFont(const FontRequest& request) {
  UiFontState& s = State();
  if (s.font || s.pending.valid()) return;
  // The worker gets the library pointer and its own copy of the request, and returns the font
  // through the future, so it does not write to State.
  FontLibrary* library = s.library;
  s.pending = RunAsync([library, request] { return ResolveAndOpen(*library, request); });
}

FontLibrary& UiFonts() {
  UiFontState& s = State();
  if (s.pending.valid()) {
    try {
      // Waits for the worker, which may still be using the library. get() also leaves the future
      // invalid, even when it throws, so this happens once per prefetch; after a failure s.font
      // stays null and UiFont resolves again.
      s.font = s.pending.get();
    } catch (const std::exception& e) {  // DefaultUiFont tries again here
      Log::Warn(std::string("[Text] Finding the interface font failed: ") + e.what());
    }
  }
  return *s.library;
}

Font* UiFont(const FontRequest& request) {
  UiFontState& s = State();
  FontLibrary& library = UiFonts();
  if (!s.font) s.font = ResolveAndOpen(library, request);
  return s.font;
}

void Label::SetText(std::string_view text) {
  if (_text == text) return;
  _text.assign(text);
  _dirty = true;
}

int Label::ScreenPixelSize() const {
  const auto* rt = GetNode()->GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  // Zero means the label has no RectTransform or no canvas has placed it.
  if (!canvas) return 0;
  TextStyle style;
  style.size = _size;
  style.scale = canvas->Scale() * ToCanvas().UniformScale();
  style.minPixels = canvas->MinTextPixels();
  return PixelSize(style);
}

void Label::Prepare(const UiDrawContext& ctx) {
  Font* font = _font ? _font : UiFonts().Builtin();
  float scale = ctx.toScreen.UniformScale();  // a scaled group's text is laid out at its own size
  if (scale <= 0) return;
  Vec2 box{ctx.rect.w * scale, ctx.rect.h * scale};
  // The box is compared in output pixels, so a resized rectangle and a changed scale both cause a
  // new layout.
  if (_dirty || _laidScale != scale || _laidMin != ctx.minTextPixels || !(_laidBox == box) || _layout.Stale()) {
    TextStyle style;
    style.font = font;
    style.size = _size;
    style.scale = scale;
    style.minPixels = ctx.minTextPixels;
    style.bold = _bold;
    style.align = _align;
    style.wrap = _wrap;
    style.richText = true;  // <size=N> tags
    LayoutText(_text, style, box, _layout);
    _dirty = false;
    _laidScale = scale;
    _laidMin = ctx.minTextPixels;
    _laidBox = box;
  }
}

void Label::Draw(UiDrawContext& ctx) {
  Prepare(ctx);
  const float scale = ctx.toScreen.UniformScale();
  // Prepare skips the layout at such a scale, and the division below needs a positive one.
  if (scale <= 0 || _layout.Quads().empty()) return;

  // Layout pixels (y down from the box's top-left) -> own space -> screen.
  const Rect& r = ctx.rect;
  float inv = 1.0f / scale;
  // Layout point 0, 0 maps to the rectangle's top-left corner. At scale 2, layout point 10, 20
  // lies 5 units right of it and 10 below. For upright text the two y flips cancel, leaving a 1:1
  // transform.
  Affine2 toScreen = ctx.toScreen * Affine2{inv, 0, 0, -inv, r.x, r.y + r.h};
  bool axisAligned = std::fabs(toScreen.b) < 1e-4f && std::fabs(toScreen.c) < 1e-4f &&
                     std::fabs(toScreen.a - 1) < 1e-3f && std::fabs(toScreen.d - 1) < 1e-3f;
  if (axisAligned) {  // whole pixels keep the 1:1 glyph copies crisp
    toScreen = {1, 0, 0, 1, std::round(toScreen.tx), std::round(toScreen.ty)};
  }

  Color main = DrawColor();
  std::array<TextPass, 5> passes;
  size_t n = 0;
  if (const Outline* o = GetNode()->GetComponent<Outline>(); o && o->Enabled()) {
    Color c = o->effectColor;
    if (o->useGraphicAlpha) c.a *= main.a;
    // Transformed as a vector, so the screen position does not enter. A distance of 1, -1 at scale
    // 2 becomes 2, 2, and the loop mirrors it to the four diagonals.
    Vec2 d = ctx.toScreen.ApplyVector(o->effectDistance);
    d = {std::round(d.x), std::round(d.y)};
    for (Vec2 k : {Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{-1, -1}}) passes[n++] = {{d.x * k.x, d.y * k.y}, c};
  }
  // Last, so the text covers its outline copies.
  passes[n++] = {{0, 0}, main};
  // Text bypasses the batch, so quads queued by earlier graphics must be drawn first or they would
  // cover it.
  ctx.batch.Flush();
  DrawTextLayout(ctx.renderer, _layout, toScreen, std::span<const TextPass>(passes.data(), n));
  ++ctx.otherCalls;
}

}  // namespace plat
