// Sections: character classes | rich-text tags | items | line breaking | placement | entry points
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/utf8.h"

namespace plat {
namespace {

// ---- character classes --------------------------------------------------------------------

constexpr float MaxTagSize = 1000;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not begin a line, and brackets that must not end one.
bool NoLineStart(char32_t c) {
  constexpr std::u32string_view Set = U"，。！？、；：）》」』】〕〉…—～·%!?),.:;]}’”％";
  return Set.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  constexpr std::u32string_view Set = U"（《「『【〔〈([{‘“";
  return Set.find(c) != std::u32string_view::npos;
}

bool CanBreakBetween(char32_t a, char32_t b) {
  if (IsSpace(b)) return false;  // spaces hang at the end of the line
  if (IsSpace(a)) return true;
  if (NoLineStart(b) || NoLineEnd(a)) return false;
  return IsCjk(a) || IsCjk(b);
}

int Round(float v) { return int(std::floor(v + 0.5f)); }

// ---- rich-text tags -----------------------------------------------------------------------

// Parses "<size=N>" or "</size>" at text[i]; size is 0 for the closing tag.
bool ParseTag(std::string_view text, size_t i, size_t& end, float& size) {
  constexpr std::string_view Open = "<size=", Close = "</size>";
  if (text.substr(i, Close.size()) == Close) {
    end = i + Close.size();
    size = 0;
    return true;
  }
  if (text.substr(i, Open.size()) != Open) return false;
  size_t k = i + Open.size(), digits = 0, dots = 0;
  float value = 0, unit = 1;
  for (; k < text.size() && ((text[k] >= '0' && text[k] <= '9') || text[k] == '.'); ++k) {
    if (text[k] == '.') {
      if (++dots > 1) return false;
      continue;
    }
    ++digits;
    if (dots)
      value += (unit *= 0.1f) * float(text[k] - '0');
    else
      value = value * 10 + float(text[k] - '0');
  }
  if (!digits || k >= text.size() || text[k] != '>' || value <= 0 || value > MaxTagSize) return false;
  end = k + 1;
  size = value;
  return true;
}

}  // namespace

void TextLayout::Clear() {
  _quads.clear();
  _lines.clear();
  _bounds = {};
  _generation = GlyphAtlas::Generation();
}

bool TextLayout::Stale() const { return _generation != GlyphAtlas::Generation() && !_quads.empty(); }

namespace {

struct Context {
  std::string_view text;
  const TextStyle& style;
  Vec2 box;
  GlyphAtlas* base;
};

void Widen(const FaceMetrics& m, int& ascent, int& descent, int& height) {
  ascent = std::max(ascent, m.ascent);
  descent = std::max(descent, m.descent);
  height = std::max(height, m.lineSkip);
}

}  // namespace

// The helpers below need TextLayout's private storage, so they live in a local class.
class TextLayouter {
 public:
  using Tag = decltype(TextLayout::_tags)::value_type;
  using Span = decltype(TextLayout::_spans)::value_type;

  TextLayouter(TextLayout& out, const Context& ctx) : _out(out), _ctx(ctx) {}

  void Run() {
    // Room for a line or two before any of them regrows, so a label's changing count or
    // message lays out without allocating.
    constexpr size_t Reserved = 48;
    _out._items.reserve(std::max(Reserved, _ctx.text.size()));
    _out._quads.reserve(std::max(Reserved, _ctx.text.size()));
    _out._lines.reserve(4);
    _out._spans.reserve(4);
    _out._items.clear();
    _out._tags.clear();
    _out._tagStack.clear();
    _out._sizeStack.clear();
    _out._spans.clear();
    if (_ctx.style.richText) FindTags();
    MakeItems();
    BreakLines();
    Place();
  }

 private:
  // Every tag candidate, then pairs matched like brackets; the rest stays text.
  void FindTags() {
    std::string_view text = _ctx.text;
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
      size_t end = 0;
      float size = 0;
      if (ParseTag(text, i, end, size)) _out._tags.push_back({int(i), int(end), size, false});
    }
    for (int t = 0; t < int(_out._tags.size()); ++t) {
      if (_out._tags[t].size > 0) {
        _out._tagStack.push_back(t);
      } else if (!_out._tagStack.empty()) {
        _out._tags[t].matched = _out._tags[_out._tagStack.back()].matched = true;
        _out._tagStack.pop_back();
      }
    }
  }

  GlyphAtlas* AtlasFor(float size) {
    return &_ctx.style.font->Atlas(std::max(_ctx.style.minPixels, Round(size * _ctx.style.scale)), _ctx.style.bold);
  }

  void MakeItems() {
    std::string_view text = _ctx.text;
    auto& sizes = _out._sizeStack;
    sizes.push_back(_ctx.base);
    size_t tag = 0;
    for (size_t i = 0; i < text.size();) {
      while (tag < _out._tags.size() && size_t(_out._tags[tag].begin) < i) ++tag;
      if (tag < _out._tags.size() && size_t(_out._tags[tag].begin) == i && _out._tags[tag].matched) {
        const Tag& t = _out._tags[tag];
        if (t.size > 0)
          sizes.push_back(AtlasFor(t.size));
        else if (sizes.size() > 1)
          sizes.pop_back();
        i = size_t(t.end);
        continue;
      }
      size_t begin = i;
      char32_t cp = DecodeUtf8(text, i);
      if (cp == '\r' && i < text.size() && text[i] == '\n') continue;  // CR LF is one break
      if (cp == '\r') cp = '\n';
      if (cp == '\t') cp = ' ';
      if (cp < 0x20 && cp != '\n') continue;
      GlyphAtlas* atlas = sizes.back();
      const Glyph* glyph = cp == '\n' ? nullptr : &atlas->Get(cp);
      _out._items.push_back({cp, atlas, glyph, int(begin), int(i)});
    }
  }

  // Greedy: the line ends at the last break opportunity before the first glyph that overflows,
  // or before that glyph when the line has none (a word wider than the box).
  void BreakLines() {
    const auto& items = _out._items;
    int n = int(items.size());
    float maxWidth = _ctx.style.wrap && _ctx.box.x > 0 ? _ctx.box.x : std::numeric_limits<float>::infinity();
    int start = 0;
    for (;;) {
      int end = start, pen = 0, opportunity = -1;
      for (; end < n && items[end].cp != '\n'; ++end) {
        if (end > start && CanBreakBetween(items[end - 1].cp, items[end].cp)) opportunity = end;
        int advance = items[end].glyph->advance;
        if (end > start && !IsSpace(items[end].cp) && float(pen + advance) > maxWidth) break;
        pen += advance;
      }
      bool wrapped = end < n && items[end].cp != '\n';
      if (wrapped && opportunity > start) end = opportunity;
      AddSpan(start, end);
      if (wrapped) {
        start = end;
        continue;
      }
      if (end >= n) break;
      start = end + 1;  // past the "\n"; a trailing one leaves an empty last line
    }
  }

  void AddSpan(int first, int last) {
    const auto& items = _out._items;
    int n = int(items.size());
    Span s{first, last, last, 0, 0, 0, 0};
    while (s.visibleLast > first && IsSpace(items[s.visibleLast - 1].cp)) --s.visibleLast;
    for (int i = first; i < s.visibleLast; ++i) s.width += items[i].glyph->advance;
    for (int i = first; i < last; ++i) Widen(items[i].atlas->Metrics(), s.ascent, s.descent, s.height);
    if (last == first) {  // an empty line takes the size in force where it is
      GlyphAtlas* atlas = first < n ? items[first].atlas : n > 0 ? items[n - 1].atlas : _ctx.base;
      Widen(atlas->Metrics(), s.ascent, s.descent, s.height);
    }
    s.height = std::max(s.height, s.ascent + s.descent);
    _out._spans.push_back(s);
  }

  int AlignX(int width) const {
    int column = int(_ctx.style.align) % 3;
    return column == 0 ? 0 : column == 1 ? Round((_ctx.box.x - float(width)) * 0.5f) : Round(_ctx.box.x - float(width));
  }

  int AlignY(int height) const {
    int row = int(_ctx.style.align) / 3;
    return row == 0 ? 0 : row == 1 ? Round((_ctx.box.y - float(height)) * 0.5f) : Round(_ctx.box.y - float(height));
  }

  void Place() {
    int total = 0;
    for (const Span& s : _out._spans) total += s.height;
    int top = AlignY(total), minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
    for (const Span& s : _out._spans) {
      TextLine line = PlaceLine(s, top);
      if (line.width > 0) minX = std::min(minX, line.x), maxX = std::max(maxX, line.x + line.width);
      top += s.height;
      _out._lines.push_back(line);
    }
    if (maxX < minX) minX = maxX = AlignX(0);
    _out._bounds = {float(minX), float(AlignY(total)), float(maxX - minX), float(total)};
  }

  // How far the middle of a line's ink sits right of the middle of its advance: a full-width
  // "！" or "。" carries its space on the right, and centring by advance pushes the ink left.
  int InkShift(const Span& s) const {
    const auto& items = _out._items;
    int pen = 0, left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
    for (int i = s.first; i < s.visibleLast; ++i) {
      const Glyph& g = *items[i].glyph;
      if (g.page && g.w > 0) left = std::min(left, pen + g.left), right = std::max(right, pen + g.left + g.w);
      pen += g.advance;
    }
    return right < left ? 0 : (left + right - s.width) / 2;
  }

  TextLine PlaceLine(const Span& s, int top) {
    const auto& items = _out._items;
    TextLine line;
    line.x = AlignX(s.width);
    if (int(_ctx.style.align) % 3 == 1) line.x -= InkShift(s);  // centred lines centre their ink
    line.top = top;
    line.width = s.width;
    line.height = s.height;
    line.baseline = top + s.ascent;
    line.firstQuad = int(_out._quads.size());
    bool any = s.visibleLast > s.first;
    line.begin = s.first < int(items.size()) ? items[s.first].begin : int(_ctx.text.size());
    line.end = any ? items[s.visibleLast - 1].end : line.begin;
    int pen = line.x;
    for (int i = s.first; i < s.visibleLast; ++i) {
      const Glyph& g = *items[i].glyph;
      if (g.page) _out._quads.push_back({g.page, g.x, g.y, g.w, g.h, pen + g.left, line.baseline + g.top});
      pen += g.advance;
    }
    line.quadCount = int(_out._quads.size()) - line.firstQuad;
    return line;
  }

  TextLayout& _out;
  const Context& _ctx;
};

// ---- entry points -------------------------------------------------------------------------

int PixelSize(const TextStyle& style) { return std::max({1, style.minPixels, Round(style.size * style.scale)}); }

void LayoutText(std::string_view text, const TextStyle& style, Vec2 box, TextLayout& out) {
  // Every atlas this text meets stays while it is laid out. A size met mid-text may still drop an
  // atlas of another text, which makes every layout stale: once more then, making nothing new.
  GlyphAtlas::Hold inUse;
  for (int pass = 0; pass < 2; ++pass) {
    out.Clear();
    if (!style.font) return;
    Context ctx{text, style, box, &style.font->Atlas(PixelSize(style), style.bold)};
    TextLayouter(out, ctx).Run();
    if (!out.Stale()) return;
  }
}

Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
  static TextLayout scratch;
  TextStyle s = style;
  s.align = TextAlign::UpperLeft;
  s.wrap = wrapWidth > 0;
  LayoutText(text, s, {std::max(wrapWidth, 0.0f), 0}, scratch);
  return {scratch.Bounds().w, scratch.Bounds().h};
}

}  // namespace plat
