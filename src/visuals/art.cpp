#include "visuals/art.h"

#include "platform/log.h"
#include "platform/resources.h"

namespace {
struct Caches {
  std::map<std::string, TexturePtr> textures;
  std::map<std::string, SpritePtr> sprites;
  std::map<std::string, std::vector<SpritePtr>> sheets;
  SpritePtr cone, ring, glow, dot, white, rim;
};
Caches& C() {
  static Caches c;
  return c;
}
}  // namespace

TexturePtr Art::Tex(const std::string& name) {
  auto& t = C().textures;
  if (auto it = t.find(name); it != t.end() && it->second && !it->second->Destroyed()) return it->second;
  TexturePtr tex;
  if (auto file = plat::Resources::Find("Art/" + name, {".png"})) tex = plat::Texture::LoadPng(*file, name);
  if (!tex) {
    plat::Log::Warn("[Art] Missing texture: " + name);
    tex = plat::Texture::WhiteTexture();
  }
  t[name] = tex;
  return tex;
}

SpritePtr Art::Single(const std::string& name) {
  auto& s = C().sprites;
  if (auto it = s.find(name); it != s.end() && it->second && !it->second->Destroyed()) return it->second;
  TexturePtr tex = Tex(name);
  auto sprite = plat::Sprite::Create(tex, {0, 0, float(tex->Width()), float(tex->Height())}, {0.5f, 0.5f}, 1, name);
  s[name] = sprite;
  return sprite;
}

const std::vector<SpritePtr>& Art::Sheet(const std::string& name, int frameSize, int expectedFrames) {
  std::string key = name + "@" + std::to_string(frameSize) + "x" + std::to_string(expectedFrames);
  auto& sheets = C().sheets;
  if (auto it = sheets.find(key); it != sheets.end()) return it->second;
  TexturePtr tex = Tex(name);
  std::vector<SpritePtr> frames;
  if (frameSize > 0) {
    int w = tex->Width(), h = tex->Height();
    int cols = std::max(1, w / frameSize), rows = std::max(1, h / frameSize);
    int count = std::min(expectedFrames, cols * rows);
    for (int i = 0; i < count; ++i) {
      float x = float(frameSize * (i % cols)), y = float(h - frameSize * (i / cols + 1));
      frames.push_back(plat::Sprite::Create(tex, {x, y, float(frameSize), float(frameSize)}, {0.5f, 0.5f}, 1,
                                            name + "_" + std::to_string(i)));
    }
  }
  return sheets[key] = std::move(frames);
}

void Art::BuildProcedural() {
  // Placeholder until the painters land: plain white squares of the right sizes.
  auto solid = [](int n, const char* name) {
    auto t = std::make_shared<plat::Texture>(n, n, name, plat::FilterMode::Bilinear);
    for (auto& p : t->Pixels()) p = {255, 255, 255, 255};
    t->Apply();
    return plat::Sprite::Create(t, {0, 0, float(n), float(n)}, {0.5f, 0.5f}, 1, name);
  };
  Caches& c = C();
  c.cone = solid(680, "vision_cone");
  c.ring = solid(256, "warning_ring");
  c.glow = solid(128, "soft_glow");
  c.dot = solid(32, "disc");
  c.white = solid(8, "solid");
  c.rim = solid(256, "ui_rim");
}

const SpritePtr& Art::Cone() { return C().cone; }
const SpritePtr& Art::Ring() { return C().ring; }
const SpritePtr& Art::Glow() { return C().glow; }
const SpritePtr& Art::Dot() { return C().dot; }
const SpritePtr& Art::White() { return C().white; }
const SpritePtr& Art::Rim() { return C().rim; }
