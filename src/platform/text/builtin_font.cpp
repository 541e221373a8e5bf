// The last-resort face: stb_easy_font's stroke segments, scaled and rasterised with exact area
// coverage (the strokes are axis-aligned rectangles), so labels still draw with no font installed.
#include <algorithm>
#include <cmath>

#include "platform/text/glyph_sources.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace plat {
namespace {

// stb_easy_font units: caps span y 0..7 with the baseline at 7, descenders reach 9, lines are 12.
constexpr float UnitsPerPixelSize = 0.1f;
constexpr float BaselineY = 7;

// A stroke rectangle with y growing downwards: in font units when collected, in pixels relative to
// the baseline once Rasterise has converted it.
struct Box {
  float x0, y0, x1, y1;
};

class BuiltinSource final : public GlyphSource {
 public:
  // Size 20 gives a scale of 2, so capitals are 14 pixels high.
  BuiltinSource(int pixelSize, bool bold) : _scale(pixelSize * UnitsPerPixelSize), _bold(bold) {}

  // At size 20 these are 18, 6 and 24: the first two add up to the line height.
  FaceMetrics Metrics() const override {
    return {int(std::lround(9 * _scale)), int(std::lround(3 * _scale)), int(std::lround(12 * _scale))};
  }

  // Only printable ASCII counts as provided, although Render also draws a box for other
  // characters, so coverage checks still fail for them.
  bool Provides(char32_t cp) const override { return cp >= 32 && cp < 127; }

  void Render(char32_t cp, GlyphBitmap& out) override {
    _boxes.clear();
    float advanceUnits = 0;
    if (cp == ' ' || cp == '\t' || cp == 0x3000) {
      advanceUnits = cp == 0x3000 ? 10 : 6;  // the ideographic space is a full-width cell
    } else if (Provides(cp)) {
      advanceUnits = StrokeBoxes(char(cp));
    } else if (cp >= 0x20) {
      advanceUnits = MissingBox(cp);
    }
    // The advance is set for blanks too, which leave the rest of the bitmap untouched. Bold adds
    // the same half unit by which its strokes are widened. Control characters other than tab
    // advance by nothing.
    out.advance = int(std::lround(advanceUnits * _scale + (_bold ? 0.5f * _scale : 0)));
    if (!_boxes.empty()) Rasterise(out);
  }

 private:
  float StrokeBoxes(char c) {
    char text[2] = {c, 0};
    int quads = stb_easy_font_print(0, 0, text, nullptr, _vertices, sizeof(_vertices));
    float widen = _bold ? 0.5f : 0.0f;
    for (int q = 0; q < quads; ++q) {
      const float* v = &_vertices[q * 16];  // four vertices of x, y, z, colour
      Box b{v[0], v[1], v[0], v[1]};
      // Taking the extremes of all four corners makes the vertex order irrelevant.
      for (int k = 1; k < 4; ++k) {
        b.x0 = std::min(b.x0, v[k * 4]), b.x1 = std::max(b.x1, v[k * 4]);
        b.y0 = std::min(b.y0, v[k * 4 + 1]), b.y1 = std::max(b.y1, v[k * 4 + 1]);
      }
      b.x1 += widen;
      _boxes.push_back(b);
    }
    return float(stb_easy_font_width(text));
  }

  // A hollow box the size of a capital (or a full-width cell for CJK), like a font's .notdef.
  float MissingBox(char32_t cp) {
    bool wide = cp >= 0x2E80;
    float w = wide ? 8 : 5, t = _bold ? 1.5f : 1.0f, x0 = wide ? 1 : 0.5f;
    // Top, bottom, left and right strips. They overlap at the corners, where Rasterise caps the
    // summed coverage.
    _boxes = {{x0, 0, x0 + w, t}, {x0, 7 - t, x0 + w, 7}, {x0, 0, x0 + t, 7}, {x0 + w - t, 0, x0 + w, 7}};
    return wide ? 10 : 6;
  }

  void Rasterise(GlyphBitmap& out) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Box& b : _boxes) {
      // Moves the origin to the baseline: at scale 2 the top of a capital, y 0, becomes -14 and
      // the baseline becomes 0.
      b = {b.x0 * _scale, (b.y0 - BaselineY) * _scale, b.x1 * _scale, (b.y1 - BaselineY) * _scale};
      minX = std::min(minX, b.x0), minY = std::min(minY, b.y0);
      maxX = std::max(maxX, b.x1), maxY = std::max(maxY, b.y1);
    }
    // Rounding outwards gives partly covered edge pixels a cell of their own, which AddArea relies
    // on for its indices.
    int left = int(std::floor(minX)), top = int(std::floor(minY));
    out.left = left;
    out.top = top;
    out.w = int(std::ceil(maxX)) - left;
    out.h = int(std::ceil(maxY)) - top;
    std::vector<float> area(size_t(out.w) * out.h, 0.0f);
    for (const Box& b : _boxes) AddArea(b, left, top, out.w, area);
    out.coverage.resize(area.size());
    for (size_t i = 0; i < area.size(); ++i) out.coverage[i] = uint8_t(std::lround(std::min(area[i], 1.0f) * 255));
  }

  static void AddArea(const Box& b, int left, int top, int w, std::vector<float>& area) {
    for (int y = int(std::floor(b.y0)); y < int(std::ceil(b.y1)); ++y) {
      float cy = std::min(b.y1, y + 1.0f) - std::max(b.y0, float(y));
      for (int x = int(std::floor(b.x0)); x < int(std::ceil(b.x1)); ++x) {
        // The overlap in x times the overlap in y is the covered share of the pixel: a box from x
        // 0.5 to 2 covers half of column 0 and all of column 1.
        float cx = std::min(b.x1, x + 1.0f) - std::max(b.x0, float(x));
        if (cx > 0 && cy > 0) area[size_t(y - top) * w + (x - left)] += cx * cy;
      }
    }
  }

  float _scale;
  bool _bold;
  std::vector<Box> _boxes;
  // Room for 64 quads of 16 floats each.
  float _vertices[16 * 64];
};

}  // namespace

std::unique_ptr<GlyphSource> MakeBuiltinSource(int pixelSize, bool bold) {
  return std::make_unique<BuiltinSource>(pixelSize, bold);
}

}  // namespace plat
