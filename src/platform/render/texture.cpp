#include "platform/render/texture.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/png_io.h"

namespace plat {
namespace {
struct Device {
  SDL_Renderer* renderer = nullptr;
  std::vector<Texture*> live;          // every texture, so all can let go of the renderer at once
  std::vector<Rgba8> flipped;          // upload scratch for a band of rows, kept between uploads
  size_t uploads = 0;
};

// Never destroyed: textures held in statics are freed after every other static has gone.
Device& Dev() {
  static Device* d = new Device;
  return *d;
}

SDL_ScaleMode ScaleModeOf(FilterMode f) { return f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }
}  // namespace

Texture::Texture(int w, int h, std::string name, FilterMode filter)
    : _w(w > 0 ? w : 1), _h(h > 0 ? h : 1), _name(std::move(name)), _filter(filter),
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
  return FromPixels(w, h, std::move(pixels), std::move(name), filter);
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<Rgba8> pixels, std::string name,
                                             FilterMode filter) {
  if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) return nullptr;
  return std::shared_ptr<Texture>(new Texture(w, h, std::move(pixels), std::move(name), filter));
}

const std::shared_ptr<Texture>& Texture::WhiteTexture() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(4, 4, "white", FilterMode::Point);
    for (auto& p : t->Pixels()) p = {255, 255, 255, 255};
    return t;
  }();
  return white;
}

void Texture::SetFilter(FilterMode f) {
  _filter = f;
  if (_native) SDL_SetTextureScaleMode(_native, ScaleModeOf(f));
}

void Texture::Apply() { _dirty = true; }

SDL_Texture* Texture::Native() {
  SDL_Renderer* r = Dev().renderer;
  if (_destroyed || !r) return nullptr;
  if (!_native) {
    _native = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _w, _h);
    if (!_native) return nullptr;
    SDL_SetTextureBlendMode(_native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_native, ScaleModeOf(_filter));
    _dirty = true;
  }
  if (_dirty) {
    Upload();
    ++Dev().uploads;
    _dirty = false;
  }
  return _native;
}

void Texture::Upload() {
  // Our rows run bottom to top, SDL's top to bottom: flipped a band at a time, so the scratch stays
  // small however large the picture.
  constexpr size_t BandPixels = 64 * 1024;
  const int band = std::max(1, int(BandPixels / size_t(_w)));
  auto& flipped = Dev().flipped;
  flipped.resize(size_t(std::min(band, _h)) * size_t(_w));
  for (int top = 0; top < _h; top += band) {
    const int rows = std::min(band, _h - top);
    for (int r = 0; r < rows; ++r)
      std::copy_n(_pixels.begin() + ptrdiff_t(_h - 1 - top - r) * _w, _w, flipped.begin() + ptrdiff_t(r) * _w);
    const SDL_Rect rect{0, top, _w, rows};
    SDL_UpdateTexture(_native, &rect, flipped.data(), _w * int(sizeof(Rgba8)));
  }
}

void Texture::ReleaseNative() {
  if (_native && Dev().renderer) SDL_DestroyTexture(_native);
  _native = nullptr;
}

void Texture::Destroy() {
  ReleaseNative();
  _destroyed = true;
}

void Texture::AttachRenderer(SDL_Renderer* renderer) {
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
  for (Texture* t : Dev().live) t->ReleaseNative();
}

SDL_Renderer* Texture::CurrentRenderer() { return Dev().renderer; }
size_t Texture::Uploads() { return Dev().uploads; }

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = ppu > 0 ? ppu : 1;
  s->name = std::move(name);
  return s;
}

}  // namespace plat
