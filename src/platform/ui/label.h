// Text labels: a string laid out in the element's rectangle with the text module. Glyphs are
// rasterised at the size the label has on screen (font size x canvas scale x the scale of the nodes
// above it), so text stays sharp at any window size and inside scaled groups. The layout is redone only when the text,
// style, box or scale changes.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

namespace plat {

class Font;
class FontLibrary;
struct FontRequest;

class Label : public Graphic {
 public:
  Label() { raycastTarget = false; }

  void SetText(std::string_view text);                      // copies only when it changes
  void ReserveText(size_t bytes) { _text.reserve(bytes); }  // room for the longest text it will show
  const std::string& Text() const { return _text; }
  void SetFont(Font* font) { Change(_font, font); }  // nullptr: the built-in font
  Font* GetFont() const { return _font; }
  void SetFontSize(float size) { Change(_size, size); }
  float FontSize() const { return _size; }
  void SetAlignment(TextAlign align) { Change(_align, align); }
  TextAlign Alignment() const { return _align; }
  void SetBold(bool bold) { Change(_bold, bold); }
  bool Bold() const { return _bold; }
  void SetWrap(bool wrap) { Change(_wrap, wrap); }  // false: lines run past the box width

  // The last layout, in output pixels with the box's top-left corner at 0, 0.
  const TextLayout& Layout() const { return _layout; }
  void Prepare(const UiDrawContext& ctx) override;  // lays out again if anything changed
  // The pixel size its glyphs get where the canvas last laid it out: the font size times the canvas
  // scale and the scale of the nodes above it, never under the canvas's smallest text.
  int ScreenPixelSize() const;
  void Draw(UiDrawContext& ctx) override;

 private:
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    _dirty = true;
  }

  std::string _text;
  Font* _font = nullptr;
  float _size = 14;
  TextAlign _align = TextAlign::UpperLeft;
  bool _bold = false, _wrap = true;
  bool _dirty = true;
  float _laidScale = 0;
  int _laidMin = 0;
  Vec2 _laidBox{};
  TextLayout _layout;
};

// Draws four offset copies of the label on the same node behind it, in effectColor.
class Outline : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};   // reference units
  bool useGraphicAlpha = true;  // the copies fade with the text
};

// The fonts every label draws with; lives for the whole process. Canvases release its textures
// when they go, before the renderer does.
FontLibrary& UiFonts();
// The interface font: the request's resource, then the fallbacks the library walks. Resolved once,
// for the first request asked; later ones get the same font.
Font* UiFont(const FontRequest& request);
// Starts resolving the interface font and opening its faces on a worker thread (fontconfig and
// FreeType take tens of milliseconds); UiFonts() and UiFont() wait for it.
void PrefetchUiFont(const FontRequest& request);

}  // namespace plat
