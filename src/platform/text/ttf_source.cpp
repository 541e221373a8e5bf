#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/text/glyph_sources.h"
#include "platform/system/files.h"

namespace plat {
namespace {

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0 || cp < 0x20; }

class TtfSource final : public GlyphSource {
 public:
  explicit TtfSource(TTF_Font* font) : _font(font) {}
  ~TtfSource() override { TTF_CloseFont(_font); }

  FaceMetrics Metrics() const override {
    return {TTF_FontAscent(_font), -TTF_FontDescent(_font), TTF_FontLineSkip(_font)};
  }

  bool Provides(char32_t cp) const override { return TTF_GlyphIsProvided32(_font, Uint32(cp)) != 0; }

  void Render(char32_t cp, GlyphBitmap& out) override {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(_font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    out.advance = advance;
    if (IsBlank(cp)) return;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(_font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!surface) return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      if (!(surface = converted)) return;
    }
    CopyInk(surface, std::max(0, -minx), out);
    SDL_FreeSurface(surface);
  }

 private:
  // The surface is a one-glyph line: pen at penX, baseline at the ascent. Keep only the inked box.
  void CopyInk(SDL_Surface* s, int penX, GlyphBitmap& out) const {
    auto alpha = [s](int x, int y) {
      return uint8_t(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
    };
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (alpha(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < x0) return;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.left = x0 - penX;
    out.top = y0 - TTF_FontAscent(_font);
    out.coverage.resize(size_t(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) out.coverage[size_t(y) * out.w + x] = alpha(x0 + x, y0 + y);
  }

  TTF_Font* _font;
};

}  // namespace

std::unique_ptr<GlyphSource> OpenTtfSource(const FontFile& file, int pixelSize, bool syntheticBold) {
  TTF_Font* font = TTF_OpenFontIndex(PathToUtf8(file.path).c_str(), pixelSize, file.index);
  if (!font) return nullptr;
  if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return std::make_unique<TtfSource>(font);
}

}  // namespace plat
