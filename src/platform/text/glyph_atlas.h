// Glyph atlas: one per face and pixel size. Glyphs are rasterised on first use into coverage
// pages kept in memory; each page is mirrored to a white + alpha texture on the renderer, and only
// the region that changed since the last upload is sent again. Atlases may be dropped (a font keeps
// those of the sizes in use); layouts made before a drop check Generation() and lay out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

// One sheet of glyph coverage (8-bit alpha), packed in shelves; grows by doubling up to a limit.
class GlyphPage {
 public:
  GlyphPage(int width, int height, int maxSide);
  ~GlyphPage();
  GlyphPage(const GlyphPage&) = delete;
  GlyphPage& operator=(const GlyphPage&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  uint8_t CoverageAt(int x, int y) const { return _coverage[size_t(y) * _width + x]; }
  // The page as a texture of this renderer, created or refreshed as needed; nullptr on failure.
  SDL_Texture* Texture(SDL_Renderer* renderer);
  // Forgets the texture (destroys it); call before the renderer goes away.
  void ReleaseTexture();
  int Uploads() const { return _uploads; }  // texture uploads so far, whole or partial
  uint64_t LastUse() const { return _lastUse; }
  size_t Bytes() const { return size_t(_width) * _height * 5; }  // coverage here plus its RGBA texture

  // Finds room for a w x h bitmap (growing if allowed); false when the page is full.
  bool Reserve(int w, int h, int& x, int& y);
  // Copies a w x h coverage bitmap to (x, y) and marks it for upload.
  void Write(int x, int y, int w, int h, const uint8_t* coverage);

 private:
  bool TryPlace(int w, int h, int& x, int& y);
  bool Grow();
  void MarkDirty(int x, int y, int w, int h);

  int _width, _height, _maxSide;
  std::vector<uint8_t> _coverage;
  int _shelfY = 1, _shelfH = 0, _cursorX = 1;                  // the open shelf, inside the padding
  int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;  // empty when x1 <= x0
  SDL_Renderer* _owner = nullptr;
  SDL_Texture* _texture = nullptr;
  int _texW = 0, _texH = 0;
  int _uploads = 0;
  uint64_t _lastUse = 0;
};

// A rasterised glyph: where it sits in its page and how it is placed on the pen.
struct Glyph {
  GlyphPage* page = nullptr;  // nullptr for glyphs without ink (spaces)
  int16_t x = 0, y = 0;       // top-left in the page
  int16_t w = 0, h = 0;       // bitmap size in pixels
  int16_t left = 0, top = 0;  // bitmap top-left relative to the pen on the baseline (top < 0 is above)
  int16_t advance = 0;        // pen advance in pixels
};

// Vertical metrics of one face at one pixel size, in whole pixels.
struct FaceMetrics {
  int ascent = 0;    // baseline below the line top
  int descent = 0;   // below the baseline, positive
  int lineSkip = 0;  // distance between baselines at line spacing 1
};

// A coverage bitmap handed back by a rasteriser.
struct GlyphBitmap {
  int advance = 0;
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<uint8_t> coverage;  // w * h, row-major
};

// Turns code points into coverage for one face at one pixel size.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual FaceMetrics Metrics() const = 0;
  virtual bool Provides(char32_t cp) const = 0;  // the face has a real glyph for cp
  virtual void Render(char32_t cp, GlyphBitmap& out) = 0;
};

class GlyphAtlas {
 public:
  GlyphAtlas(std::unique_ptr<GlyphSource> source, int pixelSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph for cp, rasterised now if it is not cached yet.
  const Glyph& Get(char32_t cp);
  // Rasterises these now (digits of timers and scores, so that counting never renders in play).
  void Warm(std::u32string_view cps);
  // The same as the next frame begins (MarkFrame), so that a new atlas does not hold up the frame
  // that needed it; cps must outlive that.
  void WarmNextFrame(std::u32string_view cps);
  bool Provides(char32_t cp) const { return _source->Provides(cp); }

  int PixelSize() const { return _pixelSize; }
  const FaceMetrics& Metrics() const { return _metrics; }
  int GlyphsRendered() const { return _rendered; }  // rasterisations so far (cache misses)
  GlyphPage& Page(int i) { return *_pages[size_t(i)]; }
  void ReleaseTextures();
  size_t Bytes() const;      // its pages on both sides
  uint64_t LastUse() const;  // when a glyph was last asked for or a page last drawn
  void Touch();              // counts as used now

  // Rises whenever an atlas is destroyed: glyph quads laid out before may point at freed pages.
  static uint64_t Generation();
  // A stamp for LastUse, rising with every use of any atlas.
  static uint64_t Now();
  // The frame loop calls this as each frame begins; without it no use counts as recent. It also
  // warms what WarmNextFrame asked for.
  static void MarkFrame();
  // Whether a LastUse stamp falls in this frame or the one before.
  static bool InRecentFrames(uint64_t stamp);

  // While one lives, an atlas used since it began is in use and never dropped: a layout holds
  // pointers to every atlas it has met, and a new size met mid-text must not free one of them
  // (before two frames have begun nothing counts as recent).
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    uint64_t _previous;
  };
  static bool Held(uint64_t stamp);  // whether an atlas last used at `stamp` is in use by a Hold

 private:
  GlyphPage* Place(int w, int h, int& x, int& y);

  std::unique_ptr<GlyphSource> _source;
  int _pixelSize;
  FaceMetrics _metrics;
  std::unordered_map<char32_t, Glyph> _glyphs;
  std::vector<std::unique_ptr<GlyphPage>> _pages;
  GlyphBitmap _scratch;
  int _rendered = 0;
  uint64_t _lastUse = 0;
};

}  // namespace plat
