// Text layout: UTF-8 text in a box -> positioned glyph quads and line metrics, in pixels.
//
// Lines wrap inside the box width: between any two CJK characters (never before closing
// punctuation such as ，。！？ nor after opening brackets) and at spaces in Latin text; a word
// wider than the box is split. "\n" always breaks. Rich text: <size=N>...</size>, N in the same
// units as TextStyle::size; a tag that is unknown, malformed or unmatched shows as plain text.
// Text taller than the box still lays out (it overflows), aligned as asked.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace plat {

class Font;
class GlyphAtlas;
class GlyphPage;
struct Glyph;

enum class TextAlign : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextStyle {
  Font* font = nullptr;                    // nullptr lays out nothing
  float size = 14;                         // font size in the caller's units
  float scale = 1;                         // pixels per unit: glyphs are drawn at round(size * scale) px
  bool bold = false;                       // the real bold face where the font has one
  TextAlign align = TextAlign::UpperLeft;  // where the block of lines sits in the box
  bool wrap = true;                        // wrap inside the box width (no wrapping when it is <= 0)
  bool richText = true;                    // honour <size=N> tags
  int minPixels = 0;                       // no glyph smaller than this many pixels, <size=N> runs included
};

// One glyph to draw: a rectangle of an atlas page copied 1:1 to (x, y).
struct GlyphQuad {
  GlyphPage* page = nullptr;
  int srcX = 0, srcY = 0, w = 0, h = 0;  // in the page, pixels
  int x = 0, y = 0;                      // top-left in layout pixels (box top-left is 0, 0; y down)
};

struct TextLine {
  int begin = 0, end = 0;            // byte range of the line in the source text, trailing spaces excluded
  int firstQuad = 0, quadCount = 0;  // its glyphs in TextLayout::Quads()
  int x = 0, top = 0;                // left edge and top, layout pixels
  int width = 0, height = 0;         // advance width and line height (line spacing 1)
  int baseline = 0;                  // baseline y, layout pixels
};

// Working storage of one laid-out glyph (kept so that laying out again does not allocate).
struct TextItem {
  char32_t cp = 0;
  GlyphAtlas* atlas = nullptr;
  const Glyph* glyph = nullptr;  // nullptr for line breaks
  int begin = 0, end = 0;        // bytes in the source text
};

// The result of LayoutText; reuse one per label so steady frames never allocate.
class TextLayout {
 public:
  const std::vector<GlyphQuad>& Quads() const { return _quads; }
  const std::vector<TextLine>& Lines() const { return _lines; }
  // The block of lines in layout pixels: leftmost line start, top, widest line, total height.
  Rect Bounds() const { return _bounds; }
  // True once an atlas has been dropped since this was laid out: lay out again before drawing.
  bool Stale() const;
  void Clear();

 private:
  friend class TextLayouter;
  struct Tag {
    int begin, end;
    float size;  // 0 for a closing tag
    bool matched;
  };
  struct Span {
    int first, last, visibleLast;  // item range; visibleLast drops trailing spaces
    int width, ascent, descent, height;
  };
  std::vector<GlyphQuad> _quads;
  std::vector<TextLine> _lines;
  Rect _bounds{};
  uint64_t _generation = 0;
  std::vector<TextItem> _items;
  std::vector<Tag> _tags;
  std::vector<int> _tagStack;
  std::vector<GlyphAtlas*> _sizeStack;
  std::vector<Span> _spans;
};

// Lays out text in a box of box.x by box.y pixels, replacing what `out` held.
void LayoutText(std::string_view text, const TextStyle& style, Vec2 box, TextLayout& out);

// The size in pixels the text needs: unwrapped when wrapWidth <= 0 (the preferred width),
// otherwise wrapped at wrapWidth (the preferred height for that width).
Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0);

// The pixel size glyphs of this style are drawn at.
int PixelSize(const TextStyle& style);

}  // namespace plat
