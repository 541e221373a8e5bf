#include "platform/text/glyph_atlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

constexpr int Padding = 1;  // empty texels around each glyph so bilinear sampling never bleeds

// Room for about 24 glyphs; pages double as they fill, so a title of a few large glyphs stays small.
int FirstPageSide(int pixelSize) {
  int side = 64;
  while (side < pixelSize * 5 && side < 1024) side *= 2;
  return side;
}

uint64_t& Clock() {
  static uint64_t clock = 0;
  return clock;
}

uint64_t g_frameMarks[2] = {0, 0};  // the stamps at which the last frame and this one began

struct PendingWarm {
  GlyphAtlas* atlas;
  std::u32string_view cps;
};
// Never destroyed: atlases held by statics may still go after it would have.
std::vector<PendingWarm>& PendingWarms() {
  static auto* pending = [] {
    auto* v = new std::vector<PendingWarm>;
    v->reserve(64);  // a screen's new atlases, so asking never allocates
    return v;
  }();
  return *pending;
}

uint64_t& Dropped() {
  static uint64_t dropped = 0;
  return dropped;
}

// Expands coverage to white + alpha texels for upload; reused so steady frames never allocate.
std::vector<uint8_t>& UploadScratch() {
  static std::vector<uint8_t> buffer;
  return buffer;
}

}  // namespace

// ---- GlyphPage ----------------------------------------------------------------------------

GlyphPage::GlyphPage(int width, int height, int maxSide)
    : _width(width),
      _height(height),
      _maxSide(std::max({maxSide, width, height})),
      _coverage(size_t(width) * height, 0) {}

GlyphPage::~GlyphPage() { ReleaseTexture(); }

void GlyphPage::ReleaseTexture() {
  if (_texture) SDL_DestroyTexture(_texture);
  _texture = nullptr;
  _owner = nullptr;
}

bool GlyphPage::TryPlace(int w, int h, int& x, int& y) {
  int pw = w + Padding, ph = h + Padding;
  if (_cursorX + pw > _width) {  // open a new shelf below the current one
    _shelfY += _shelfH;
    _shelfH = 0;
    _cursorX = Padding;
  }
  if (_cursorX + pw > _width || _shelfY + ph > _height) return false;
  x = _cursorX;
  y = _shelfY;
  _cursorX += pw;
  _shelfH = std::max(_shelfH, ph);
  return true;
}

bool GlyphPage::Grow() {
  if (_width >= _maxSide && _height >= _maxSide) return false;
  int nw = std::min(_width * 2, _maxSide), nh = std::min(_height * 2, _maxSide);
  std::vector<uint8_t> bigger(size_t(nw) * nh, 0);
  for (int row = 0; row < _height; ++row)
    std::memcpy(&bigger[size_t(row) * nw], &_coverage[size_t(row) * _width], size_t(_width));
  _coverage.swap(bigger);
  _width = nw;
  _height = nh;
  MarkDirty(0, 0, _width, _height);  // the texture is recreated at the new size anyway
  return true;
}

bool GlyphPage::Reserve(int w, int h, int& x, int& y) {
  while (!TryPlace(w, h, x, y))
    if (!Grow()) return false;
  return true;
}

void GlyphPage::Write(int x, int y, int w, int h, const uint8_t* coverage) {
  for (int row = 0; row < h; ++row)
    std::memcpy(&_coverage[size_t(y + row) * _width + x], coverage + size_t(row) * w, size_t(w));
  MarkDirty(x, y, w, h);
}

void GlyphPage::MarkDirty(int x, int y, int w, int h) {
  if (_dirtyX1 <= _dirtyX0) {
    _dirtyX0 = x, _dirtyY0 = y, _dirtyX1 = x + w, _dirtyY1 = y + h;
    return;
  }
  _dirtyX0 = std::min(_dirtyX0, x);
  _dirtyY0 = std::min(_dirtyY0, y);
  _dirtyX1 = std::max(_dirtyX1, x + w);
  _dirtyY1 = std::max(_dirtyY1, y + h);
}

SDL_Texture* GlyphPage::Texture(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  _lastUse = GlyphAtlas::Now();
  if (_texture && (_owner != renderer || _texW != _width || _texH != _height)) ReleaseTexture();
  if (!_texture) {
    _texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (!_texture) return nullptr;
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
    _owner = renderer;
    _texW = _width;
    _texH = _height;
    _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = _width, _dirtyY1 = _height;
  }
  if (_dirtyX1 <= _dirtyX0) return _texture;

  int w = _dirtyX1 - _dirtyX0, h = _dirtyY1 - _dirtyY0;
  std::vector<uint8_t>& texels = UploadScratch();
  if (texels.size() < size_t(w) * h * 4) texels.resize(size_t(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = &_coverage[size_t(_dirtyY0 + row) * _width + _dirtyX0];
    uint8_t* dst = &texels[size_t(row) * w * 4];
    for (int col = 0; col < w; ++col, dst += 4) dst[0] = dst[1] = dst[2] = 255, dst[3] = src[col];
  }
  SDL_Rect rect{_dirtyX0, _dirtyY0, w, h};
  SDL_UpdateTexture(_texture, &rect, texels.data(), w * 4);
  _dirtyX0 = _dirtyY0 = _dirtyX1 = _dirtyY1 = 0;
  ++_uploads;
  return _texture;
}

// ---- GlyphAtlas ---------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(std::unique_ptr<GlyphSource> source, int pixelSize)
    : _source(std::move(source)), _pixelSize(pixelSize), _metrics(_source->Metrics()) {
  _glyphs.reserve(256);  // a screen's worth of characters before the table regrows
}

void GlyphAtlas::Warm(std::u32string_view cps) {
  for (char32_t cp : cps) Get(cp);
}

void GlyphAtlas::WarmNextFrame(std::u32string_view cps) { PendingWarms().push_back({this, cps}); }

GlyphAtlas::~GlyphAtlas() {
  ++Dropped();
  auto& pending = PendingWarms();
  std::erase_if(pending, [this](const PendingWarm& p) { return p.atlas == this; });
}

uint64_t GlyphAtlas::Generation() { return Dropped(); }
uint64_t GlyphAtlas::Now() { return ++Clock(); }
void GlyphAtlas::Touch() { _lastUse = Now(); }

void GlyphAtlas::MarkFrame() {
  g_frameMarks[0] = g_frameMarks[1];
  g_frameMarks[1] = Now();
  auto& pending = PendingWarms();
  for (const PendingWarm& p : pending) p.atlas->Warm(p.cps);
  pending.clear();
}

bool GlyphAtlas::InRecentFrames(uint64_t stamp) { return g_frameMarks[0] > 0 && stamp >= g_frameMarks[0]; }

namespace {
uint64_t g_holdSince = 0;  // the outermost live Hold's start; 0 when none
}  // namespace

// The stamp of the outermost Hold counts: a nested one protects nothing the outer one does not.
GlyphAtlas::Hold::Hold() : _previous(g_holdSince) {
  if (!g_holdSince) g_holdSince = Now();
}

GlyphAtlas::Hold::~Hold() { g_holdSince = _previous; }

bool GlyphAtlas::Held(uint64_t stamp) { return g_holdSince > 0 && stamp >= g_holdSince; }

size_t GlyphAtlas::Bytes() const {
  size_t bytes = 0;
  for (const auto& page : _pages) bytes += page->Bytes();
  return bytes;
}

uint64_t GlyphAtlas::LastUse() const {
  uint64_t last = _lastUse;
  for (const auto& page : _pages) last = std::max(last, page->LastUse());
  return last;
}

void GlyphAtlas::ReleaseTextures() {
  for (auto& page : _pages) page->ReleaseTexture();
}

GlyphPage* GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (!_pages.empty() && _pages.back()->Reserve(w, h, x, y)) return _pages.back().get();
  // A glyph bigger than any page gets a page of its own size.
  int side = FirstPageSide(_pixelSize);
  while (side < w + 2 * Padding || side < h + 2 * Padding) side *= 2;
  _pages.push_back(std::make_unique<GlyphPage>(side, side, std::max(side, 2048)));
  return _pages.back()->Reserve(w, h, x, y) ? _pages.back().get() : nullptr;
}

const Glyph& GlyphAtlas::Get(char32_t cp) {
  _lastUse = Now();
  auto it = _glyphs.find(cp);
  if (it != _glyphs.end()) return it->second;

  GlyphBitmap& bmp = _scratch;
  bmp.advance = bmp.left = bmp.top = bmp.w = bmp.h = 0;
  bmp.coverage.clear();
  _source->Render(cp, bmp);
  ++_rendered;

  Glyph g;
  g.advance = int16_t(bmp.advance);
  int x = 0, y = 0;
  if (bmp.w > 0 && bmp.h > 0 && (g.page = Place(bmp.w, bmp.h, x, y))) {
    g.page->Write(x, y, bmp.w, bmp.h, bmp.coverage.data());
    g.x = int16_t(x), g.y = int16_t(y), g.w = int16_t(bmp.w), g.h = int16_t(bmp.h);
    g.left = int16_t(bmp.left), g.top = int16_t(bmp.top);
  }
  return _glyphs.emplace(cp, g).first->second;
}

}  // namespace plat
