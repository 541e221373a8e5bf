#include "platform/render/texture.h"

#include <SDL.h>

namespace plat {

Texture::Texture(int w, int h, std::string name, FilterMode filter)
    : _w(w > 0 ? w : 1), _h(h > 0 ? h : 1), _name(std::move(name)), _filter(filter),
      _pixels(static_cast<size_t>(_w) * _h) {}

Texture::~Texture() { Destroy(); }

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path&, std::string) { return nullptr; }

const std::shared_ptr<Texture>& Texture::WhiteTexture() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(4, 4, "white", FilterMode::Point);
    for (auto& p : t->Pixels()) p = {255, 255, 255, 255};
    return t;
  }();
  return white;
}

void Texture::SetFilter(FilterMode f) { _filter = f; _dirty = true; }
void Texture::Apply() { _dirty = true; }
SDL_Texture* Texture::Native() { return _native; }

void Texture::Destroy() {
  if (_native) SDL_DestroyTexture(_native);
  _native = nullptr;
  _destroyed = true;
}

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
