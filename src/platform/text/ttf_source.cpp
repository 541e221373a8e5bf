/*
 * Turns single characters into coverage bitmaps with SDL_ttf, along with the metrics that place
 * them on a baseline. One open face can serve several sources of different size and style, so a
 * source goes through At to put the face into its own state before it measures or renders. The
 * shared pointer keeps the font open until its last holder is gone. A rendered glyph arrives as a
 * white surface, whose alpha is cropped to the inked box and stored relative to pen and baseline.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/system/files.h"
#include "platform/text/glyph_sources.h"

namespace plat {

class TtfFace {
 public:
  explicit TtfFace(TTF_Font* font) : _font(font) {}
  ~TtfFace() { TTF_CloseFont(_font); }
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  // The face at this pixel size and style; changing either empties SDL_ttf's glyph cache.
  TTF_Font* At(int pixelSize, int style) {
    // The new size is recorded only when SDL_ttf accepts it, so after a failure the next call
    // tries again.
    if (pixelSize != _size && TTF_SetFontSize(_font, pixelSize) == 0) _size = pixelSize;
    if (style != _style) TTF_SetFontStyle(_font, _style = style);
    return _font;
  }
  TTF_Font* Any() const { return _font; }  // for questions that do not depend on the size

 private:
  TTF_Font* _font;
  int _size = 0;
  int _style = TTF_STYLE_NORMAL;
};

namespace {

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0 || cp < 0x20; }

class TtfSource final : public GlyphSource {
 public:
  TtfSource(std::shared_ptr<TtfFace> face, int pixelSize, bool bold)
      : _face(std::move(face)), _size(pixelSize), _style(bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL) {
    TTF_Font* f = Font();
    // SDL_ttf gives the descent as a negative number; the sign is flipped, so -4 is kept as 4.
    _metrics = {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
  }

  FaceMetrics Metrics() const override { return _metrics; }

  bool Provides(char32_t cp) const override { return TTF_GlyphIsProvided32(_face->Any(), Uint32(cp)) != 0; }

  void Render(char32_t cp, GlyphBitmap& out) override {
    TTF_Font* font = Font();
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    out.advance = advance;
    if (IsBlank(cp)) return;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!surface) return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      if (!(surface = converted)) return;
    }
    // A glyph that reaches left of the pen is shifted right to fit the surface: with minx -2 the
    // pen sits at column 2, and ink starting at column 0 gets left = -2.
    CopyInk(surface, std::max(0, -minx), out);
    SDL_FreeSurface(surface);
  }

 private:
  TTF_Font* Font() const { return _face->At(_size, _style); }

  // The surface is a one-glyph line: pen at penX, baseline at the ascent. Keep only the inked box.
  void CopyInk(SDL_Surface* s, int penX, GlyphBitmap& out) const {
    auto alpha = [s](int x, int y) {
      return uint8_t(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
    };
    // The box starts inside out, so a surface without ink leaves x1 at -1 and the bitmap keeps
    // only its advance.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (alpha(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < x0) return;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.left = x0 - penX;
    // Negative above the baseline: ink starting at row 3 under an ascent of 13 gives -10.
    out.top = y0 - _metrics.ascent;
    out.coverage.resize(size_t(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) out.coverage[size_t(y) * out.w + x] = alpha(x0 + x, y0 + y);
  }

  std::shared_ptr<TtfFace> _face;
  int _size, _style;
  FaceMetrics _metrics;
};

}  // namespace

std::shared_ptr<TtfFace> OpenTtfFace(const FontFile& file) {
  TTF_Font* font = TTF_OpenFontIndex(PathToUtf8(file.path).c_str(), 16, file.index);
  if (!font) return nullptr;
  return std::make_shared<TtfFace>(font);
}

std::unique_ptr<GlyphSource> MakeTtfSource(std::shared_ptr<TtfFace> face, int pixelSize, bool syntheticBold) {
  return std::make_unique<TtfSource>(std::move(face), pixelSize, syntheticBold);
}

}  // namespace plat
