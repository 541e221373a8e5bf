/*
 * Keeps pictures as RGBA pixels on the CPU side and makes SDL textures of them when a draw asks.
 * Native() drives it: it chooses full or half size, creates the SDL texture, has missing pixels
 * made again, uploads them and, when _remake is set, empties them. So _pixels is full size, half
 * size (_pixelsHalf) or empty, and readers go through DropHalf() and Restore() first. The
 * renderer, the output height that decides halving and the list of live textures are shared
 * through Dev().
 */
#include "platform/render/texture.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/render/png_io.h"

namespace plat {
namespace {
struct Device {
  SDL_Renderer* renderer = nullptr;
  std::vector<Texture*> live;  // every texture, so all can let go of the renderer at once
  std::vector<Rgba8> flipped;  // upload scratch for a band of rows, kept between uploads
  size_t uploads = 0;
  int outputHeight = 0;
};

// Never destroyed: textures held in statics are freed after every other static has gone.
Device& Dev() {
  static Device* d = new Device;
  return *d;
}

SDL_ScaleMode ScaleModeOf(FilterMode f) { return f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

// The mean of a 2 x 2 block, colours weighted by their alpha so clear texels add no dark fringe.
Rgba8 Mean4(Rgba8 a, Rgba8 b, Rgba8 c, Rgba8 d) {
  const unsigned alpha = unsigned(a.a) + b.a + c.a + d.a;
  if (alpha == 0) return {0, 0, 0, 0};
  auto mean = [&](unsigned total) {
    auto channel = [&](unsigned ca, unsigned cb, unsigned cc, unsigned cd) {
      // Adding total / 2 rounds to nearest. One texel of red 200 and alpha 255 beside three clear
      // ones gives (51000 + 127) / 255 = 200, not 50, with alpha (255 + 2) / 4 = 64.
      return uint8_t((ca * a.a + cb * b.a + cc * c.a + cd * d.a + total / 2) / total);
    };
    return Rgba8{channel(a.r, b.r, c.r, d.r), channel(a.g, b.g, c.g, d.g), channel(a.b, b.b, c.b, d.b),
                 uint8_t((total + 2) / 4)};
  };
  // Most of a picture is opaque: the same sum over a constant divides without a division.
  return alpha == 4 * 255 ? mean(4 * 255) : mean(alpha);
}
}  // namespace

Texture::Texture(int w, int h, std::string name, FilterMode filter)
    : _w(w > 0 ? w : 1),
      _h(h > 0 ? h : 1),
      _name(std::move(name)),
      _filter(filter),
      _pixels(static_cast<size_t>(_w) * _h) {
  Dev().live.push_back(this);
}

Texture::Texture(int w, int h, std::vector<Rgba8> pixels, std::string name, FilterMode filter)
    : _w(w), _h(h), _name(std::move(name)), _filter(filter), _pixels(std::move(pixels)) {
  Dev().live.push_back(this);
}

Texture::~Texture() {
  ReleaseNative();
  std::erase(Dev().live, this);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string name, FilterMode filter) {
  std::vector<Rgba8> pixels;
  int w = 0, h = 0;
  if (!ReadPng(file, pixels, w, h, RowOrder::BottomUp)) return nullptr;
  auto tex = FromPixels(w, h, std::move(pixels), std::move(name), filter);
  tex->SetRemakeFromPng(file);
  return tex;
}

Texture::Remake Texture::PngRemake(std::filesystem::path file, int w, int h) {
  return [file = std::move(file), w, h](std::vector<Rgba8>& out) {
    int againW = 0, againH = 0;
    // A file that now decodes to another size counts as a failure, since _w and _h never change.
    return ReadPng(file, out, againW, againH, RowOrder::BottomUp) && againW == w && againH == h;
  };
}

void Texture::SetRemakeFromPng(const std::filesystem::path& file) { SetRemake(PngRemake(file, _w, _h)); }

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<Rgba8> pixels, std::string name,
                                             FilterMode filter) {
  if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) return nullptr;
  return std::shared_ptr<Texture>(new Texture(w, h, std::move(pixels), std::move(name), filter));
}

std::shared_ptr<Texture> Texture::FromHalfPixels(int w, int h, std::vector<Rgba8> half, Remake full, std::string name,
                                                 FilterMode filter) {
  if (w <= 0 || h <= 0 || w % 2 || h % 2 || !full || half.size() != size_t(w / 2) * size_t(h / 2)) return nullptr;
  auto tex = std::shared_ptr<Texture>(new Texture(w, h, std::move(half), std::move(name), filter));
  tex->_pixelsHalf = true;
  tex->_remake = std::move(full);
  return tex;
}

std::shared_ptr<Texture> Texture::FromRemake(int w, int h, Remake make, std::string name, FilterMode filter) {
  if (w <= 0 || h <= 0 || !make) return nullptr;
  auto tex = std::shared_ptr<Texture>(new Texture(w, h, {}, std::move(name), filter));
  tex->_remake = std::move(make);
  return tex;
}

const std::shared_ptr<Texture>& Texture::WhiteTexture() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(4, 4, "white", FilterMode::Point);
    for (auto& p : t->Pixels()) p = {255, 255, 255, 255};
    return t;
  }();
  return white;
}

void Texture::Apply() { _dirty = true; }

void Texture::Prepare() {
  if (!_native && !_destroyed) Restore();
}

// Restore() has to run before the remakes are cleared, or pixels let go after an upload could not
// come back. Edits to a texture already uploaded need Apply() to be sent.
std::vector<Rgba8>& Texture::Pixels() {
  DropHalf();
  Restore();
  _remake = nullptr;
  _halfRemake = nullptr;
  return _pixels;
}

// The remakes stay, so the next upload may empty this vector again; do not keep the reference
// across Native().
const std::vector<Rgba8>& Texture::Pixels() const {
  DropHalf();
  Restore();
  return _pixels;
}

void Texture::DropHalf() const {
  if (!_pixelsHalf) return;
  _pixels = {};
  _pixelsHalf = false;
}

void Texture::SetRemake(Remake remake) {
  _remake = std::move(remake);
  if (_remake && _native && !_dirty) _pixels = {};  // already uploaded
}

void Texture::SetHalfRemake(Remake half) { _halfRemake = std::move(half); }

void Texture::SetHalfFromPng(const std::filesystem::path& file) { SetHalfRemake(PngRemake(file, _w / 2, _h / 2)); }

void Texture::SetFullDetailHeight(int outputHeight) { _fullDetailHeight = std::max(0, outputHeight); }

bool Texture::HalfDetailAt(int outputHeight, int fullDetailHeight) {
  // With a full-detail height of 2160, an output of 1080 halves (2160 <= 2160) and 1081 does not.
  // An output height still at 0 means full size.
  return fullDetailHeight > 0 && outputHeight > 0 && outputHeight * 2 <= fullDetailHeight;
}

bool Texture::WantsHalved() const {
  return HalfDetailAt(Dev().outputHeight, _fullDetailHeight) && _w % 2 == 0 && _h % 2 == 0;
}

bool Texture::RestoreHalf() {
  if (_pixelsHalf && !_pixels.empty()) return true;
  // Full pixels in hand are left alone: Upload() halves them itself, and without _remake they
  // could not be made again.
  if (!_halfRemake || !_pixels.empty()) return false;
  std::vector<Rgba8> again;
  if (_halfRemake(again) && again.size() == size_t(_w / 2) * size_t(_h / 2)) {
    _pixels = std::move(again);
    _pixelsHalf = true;
    return true;
  }
  // The full pixels, halved, look the same; only slower.
  if (!_warnedHalf) Log::Warn("[Render] Cannot make the half-size pixels of " + _name + "; halving the full ones");
  _warnedHalf = true;
  _halfRemake = nullptr;
  return false;
}

bool Texture::Restore() const {
  // SetRemake() empties the pixels without clearing the flag, so it is corrected here before full
  // ones are made.
  if (_pixels.empty()) _pixelsHalf = false;
  if (!_pixels.empty() || !_remake) return !_pixels.empty();
  std::vector<Rgba8> again;
  if (_remake(again) && again.size() == size_t(_w) * size_t(_h)) {
    _pixels = std::move(again);
    return true;
  }
  if (!_warnedRemake) Log::Warn("[Render] Cannot make the pixels of " + _name + " again; it draws clear");
  _warnedRemake = true;
  // Upload() reads a full set of pixels, so clear ones stand in. _remake is kept, and is tried
  // again once an upload has emptied them.
  _pixels.assign(size_t(_w) * size_t(_h), Rgba8{});
  return true;
}

SDL_Texture* Texture::Native() {
  SDL_Renderer* r = Dev().renderer;
  if (_destroyed || !r) return nullptr;
  const bool halved = WantsHalved();
  // The copy's size is fixed when it is created, so a change of output height that flips the
  // choice needs a new one.
  if (_native && halved != _nativeHalved) ReleaseNative();
  if (!_native) {
    const int w = halved ? _w / 2 : _w, h = halved ? _h / 2 : _h;
    _native = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!_native) return nullptr;
    SDL_SetTextureBlendMode(_native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_native, ScaleModeOf(_filter));
    _nativeHalved = halved;
    // A new SDL texture has no picture yet, so it must be filled even if Apply() was not called.
    _dirty = true;
  }
  if (_dirty) {
    if (!halved) DropHalf();
    // Half pixels are tried first; only when there are none are the full ones made, for Upload()
    // to average.
    if (!halved || !RestoreHalf()) Restore();
    Upload();
    ++Dev().uploads;
    _dirty = false;
    if (_remake) {  // made again when next needed
      _pixels = {};
      _pixelsHalf = false;
    }
  }
  return _native;
}

void Texture::Upload() {
  // Our rows run bottom to top, SDL's top to bottom: flipped (and halved, if asked) a band at a
  // time, so the scratch stays small however large the picture.
  constexpr size_t BandPixels = 64 * 1024;
  // Half-size pixels are uploaded as they are; full ones are halved on the way when asked.
  const int srcW = _pixelsHalf ? _w / 2 : _w, srcH = _pixelsHalf ? _h / 2 : _h;
  // Full pixels for a halved copy are read two by two: 8 x 6 gives step 2, w 4 and h 3.
  const int step = _nativeHalved && !_pixelsHalf ? 2 : 1, w = srcW / step, h = srcH / step;
  // At width 2000 a band is 65536 / 2000 = 32 rows; the max keeps one row for widths above 65536.
  const int band = std::max(1, int(BandPixels / size_t(w)));
  auto& flipped = Dev().flipped;
  flipped.resize(size_t(std::min(band, h)) * size_t(w));
  for (int top = 0; top < h; top += band) {
    const int rows = std::min(band, h - top);
    for (int r = 0; r < rows; ++r) {
      Rgba8* out = flipped.data() + ptrdiff_t(r) * w;
      const int y = (top + r) * step;
      if (step == 1) {
        std::copy_n(_pixels.begin() + ptrdiff_t(srcH - 1 - y) * srcW, srcW, out);
        continue;
      }
      // Full pixels only: rows y and y + 1 from the top.
      const Rgba8* upper = _pixels.data() + ptrdiff_t(_h - 1 - y) * _w;
      // Rows are stored bottom first, so the row below in the picture lies _w earlier. The last y
      // is _h - 2, which puts lower on row 0.
      const Rgba8* lower = upper - _w;
      for (int x = 0; x < w; ++x) out[x] = Mean4(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
    }
    const SDL_Rect rect{0, top, w, rows};
    SDL_UpdateTexture(_native, &rect, flipped.data(), w * int(sizeof(Rgba8)));
  }
}

void Texture::ReleaseNative() {
  if (_native && Dev().renderer) SDL_DestroyTexture(_native);
  _native = nullptr;
}

void Texture::Destroy() {
  ReleaseNative();
  // Nothing clears this again: Native() returns nullptr from now on, though pixels still held can
  // be read.
  _destroyed = true;
}

void Texture::AttachRenderer(SDL_Renderer* renderer) {
  // The old copies must go while the old renderer is still recorded, because ReleaseNative() needs
  // one to free them.
  if (Dev().renderer && Dev().renderer != renderer) DetachRenderer();
  Dev().renderer = renderer;
}

void Texture::DetachRenderer() {
  for (Texture* t : Dev().live) {
    t->ReleaseNative();
    t->_dirty = true;
  }
  Dev().renderer = nullptr;
}

void Texture::ReloadAll() {
  // Native() sets _dirty itself when it creates the missing copy, so it is not set here.
  for (Texture* t : Dev().live) t->ReleaseNative();
}

void Texture::SetOutputHeight(int pixels) { Dev().outputHeight = pixels; }
int Texture::OutputHeight() { return Dev().outputHeight; }
SDL_Renderer* Texture::CurrentRenderer() { return Dev().renderer; }
size_t Texture::Uploads() { return Dev().uploads; }

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu,
                                       std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = rect;
  s->pivot = pivot;
  // BoundsSize() divides by this, so zero and negative values become 1.
  s->pixelsPerUnit = ppu > 0 ? ppu : 1;
  s->name = std::move(name);
  return s;
}

}  // namespace plat
