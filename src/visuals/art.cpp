#include "visuals/art.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <system_error>

#include "game/game_config.h"
#include "platform/log.h"
#include "platform/render/png_io.h"
#include "platform/resources.h"
#include "platform/worker.h"

namespace {
// Pictures are rendered at twice their drawn size (scripts/render_art.sh), for high-DPI screens,
// and at their drawn size in Art/1x/ for outputs that would only halve them.
constexpr int PictureScale = 2;
constexpr int FullDetailHeight = int(GameConfig::CanvasHeight) * PictureScale;

std::optional<std::filesystem::path> FullFile(const std::string& name) {
  return plat::Resources::Find("Art/" + name, {".png"});
}
std::optional<std::filesystem::path> HalfFile(const std::string& name) {
  return plat::Resources::Find("Art/1x/" + name, {".png"});
}

struct Caches {
  std::map<std::string, TexturePtr> textures;
  std::map<std::string, SpritePtr> sprites;
  std::map<std::string, std::vector<SpritePtr>> sheets;
  SpritePtr cone, ring, glow, dot, white, rim, coneEdge;
};
Caches& C() {
  static Caches c;
  return c;
}

// Pictures being decoded ahead of their first use, by name.
struct Decoded {
  bool ok = false;
  bool half = false;  // decoded from Art/1x/: w x h is half the picture's size
  int w = 0, h = 0;
  std::vector<plat::Rgba8> pixels;
};
struct Prefetches {
  std::map<std::string, std::future<Decoded>> pending;
  std::vector<std::future<void>> workers;  // joined at exit, if the game leaves before using them all
};
Prefetches& P() {
  static Prefetches p;
  return p;
}

struct Job {
  std::uintmax_t bytes;
  std::filesystem::path file;
  bool half;
};

void DecodeInto(const Job& job, std::promise<Decoded>& out) {
  Decoded d;
  d.half = job.half;
  d.ok = plat::ReadPng(job.file, d.pixels, d.w, d.h, plat::RowOrder::BottomUp);
  out.set_value(std::move(d));
}

// The picture at the detail the output wants: its half-size file, else the full one.
TexturePtr FromDecoded(Decoded d, const std::filesystem::path& full, const std::string& name) {
  if (!d.ok) return nullptr;
  if (!d.half) return plat::Texture::FromPixels(d.w, d.h, std::move(d.pixels), name);
  const int w = 2 * d.w, h = 2 * d.h;
  return plat::Texture::FromHalfPixels(w, h, std::move(d.pixels), plat::Texture::PngRemake(full, w, h), name);
}

// A decoded picture that was prefetched, or nullptr (then it loads the ordinary way).
TexturePtr TakePrefetched(const std::string& name, const std::filesystem::path& full) {
  auto it = P().pending.find(name);
  if (it == P().pending.end()) return nullptr;
  Decoded d = it->second.get();
  P().pending.erase(it);
  // Decoded for an output the window did not get: the other detail loads when it is drawn.
  return FromDecoded(std::move(d), full, name);
}

TexturePtr Load(const std::string& name, const std::filesystem::path& full) {
  Decoded d;
  auto half = plat::Texture::OutputWantsHalf(FullDetailHeight) ? HalfFile(name) : std::nullopt;
  d.half = half && plat::ReadPng(*half, d.pixels, d.w, d.h, plat::RowOrder::BottomUp);
  // Without a small copy, or a damaged one, the picture itself.
  d.ok = d.half || plat::ReadPng(full, d.pixels, d.w, d.h, plat::RowOrder::BottomUp);
  return FromDecoded(std::move(d), full, name);
}
}  // namespace

bool Art::HalfDetailFor(int outputHeight) { return outputHeight > 0 && outputHeight * 2 <= FullDetailHeight; }

void Art::Prefetch(int outputHeight) {
  const std::filesystem::path dir = plat::Resources::Root() / "Art";
  const bool half = HalfDetailFor(outputHeight);
  std::vector<Job> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() != ".png" || !e.is_regular_file(ec) || P().pending.count(stem)) continue;
    if (auto file = FullFile(stem); !file || *file != e.path()) continue;
    auto small = half ? HalfFile(stem) : std::nullopt;
    const std::filesystem::path& file = small ? *small : e.path();
    files.push_back({std::filesystem::file_size(file, ec), file, small.has_value()});
  }
  if (files.empty()) return;
  // The largest picture (the backdrop, most of the work) on one thread, the rest in turn on another.
  std::sort(files.begin(), files.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
  auto promises = std::make_shared<std::vector<std::promise<Decoded>>>(files.size());
  for (size_t i = 0; i < files.size(); ++i) P().pending[files[i].file.stem().string()] = (*promises)[i].get_future();
  auto first = files.front();
  P().workers.push_back(plat::RunAsync([promises, first] { DecodeInto(first, promises->front()); }));
  if (files.size() == 1) return;
  P().workers.push_back(plat::RunAsync([promises, files = std::move(files)] {
    for (size_t i = 1; i < files.size(); ++i) DecodeInto(files[i], (*promises)[i]);
  }));
}

TexturePtr Art::Tex(const std::string& name) {
  auto& t = C().textures;
  if (auto it = t.find(name); it != t.end() && it->second && !it->second->Destroyed()) return it->second;
  auto file = FullFile(name);
  TexturePtr tex = file ? TakePrefetched(name, *file) : nullptr;
  if (!tex && file) tex = Load(name, *file);
  if (!tex) {
    plat::Log::Warn("[Art] Missing texture: " + name);
    tex = plat::Texture::WhiteTexture();
  } else {
    tex->SetRemakeFromPng(*file);
    if (auto half = HalfFile(name)) tex->SetHalfFromPng(*half);
    tex->SetFullDetailHeight(FullDetailHeight);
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
  Caches& c = C();
  c.cone = MakeConeSprite();
  c.ring = MakeRingSprite();
  c.glow = MakeRadialSprite(128, 2.1f);
  c.dot = MakeDiscSprite(32);
  c.white = MakeSolidSprite();
  c.rim = MakeRingSprite(256, 126, 6, false);
  c.coneEdge = MakeConeEdgeSprite();
}

// ---------------------------------------------------------------- painters
// White pixels whose alpha carries the shape; alpha is truncated, never rounded.

namespace {
float Clamp01(float v) { return plat::Clamp01(v); }
uint8_t AlphaByte(float a) { return static_cast<uint8_t>(Clamp01(a) * 255.0f); }
// Offset of pixel i's centre from the centre of an n-pixel row.
float CentreOffset(int i, int n) { return float(i) - float(n) * 0.5f + 0.5f; }

// Runs paint(dx, dy) -> alpha over every pixel of a w x h picture.
template <typename F>
void PaintAlpha(int w, int h, std::vector<plat::Rgba8>& pixels, const F& paint) {
  pixels.resize(size_t(w) * size_t(h));
  plat::Rgba8* px = pixels.data();
  for (int y = 0; y < h; ++y) {
    float dy = CentreOffset(y, h);
    for (int x = 0; x < w; ++x, ++px) *px = {255, 255, 255, AlphaByte(paint(CentreOffset(x, w), dy))};
  }
}

// A painted texture that paints itself again whenever its pixels are needed after upload.
template <typename F>
TexturePtr Painted(int w, int h, const std::string& name, plat::FilterMode filter, F paint) {
  auto tex = std::make_shared<plat::Texture>(w, h, name, filter);
  PaintAlpha(w, h, tex->Pixels(), paint);
  tex->SetRemake([w, h, paint](std::vector<plat::Rgba8>& out) {
    PaintAlpha(w, h, out, paint);
    return true;
  });
  return tex;
}
}  // namespace

SpritePtr Art::Finish(const TexturePtr& tex) {
  tex->Apply();
  return plat::Sprite::Create(tex, {0, 0, float(tex->Width()), float(tex->Height())}, {0.5f, 0.5f}, 1, tex->Name());
}

namespace {
constexpr int ConeN = 680;
constexpr float ConeReach = 340, ConeHalf = 0.70685834f;

// A painted texture of the cone's fan: shade(d, theta) gives the alpha of a pixel inside it, from
// its distance to the apex and its angle off the centre line; outside it is transparent.
template <typename F>
TexturePtr PaintedFan(const std::string& name, F shade) {
  // Cheap rejection before atan2: a little wide, so the exact test below decides at the border.
  const float tanHalf = std::tan(ConeHalf) * 1.001f + 1e-4f;
  return Painted(ConeN, ConeN, name, plat::FilterMode::Bilinear, [=](float dx, float dy) -> float {
    if (dx <= 0 || std::fabs(dy) > dx * tanHalf) return 0;  // behind the apex or outside the fan
    float d = std::sqrt(dx * dx + dy * dy);
    if (d > ConeReach || d <= 0.001f) return 0;
    float theta = std::fabs(std::atan2(dy, dx));
    if (theta > ConeHalf) return 0;
    return shade(d, theta);
  });
}
}  // namespace

SpritePtr Art::MakeConeSprite() {
  return Finish(PaintedFan("vision_cone", [](float d, float theta) {
    constexpr float Reach = ConeReach, Half = ConeHalf;
    float body = Clamp01((Reach - d) / 26) * Clamp01((Half - theta) / 0.055f) * (0.8f + 0.2f * Clamp01(1 - d / Reach));
    float rim = Clamp01(1 - std::fabs(d - Reach) / 2.5f) * Clamp01(1 - theta / Half) * 0.95f;
    return std::max(body, rim);
  }));
}

// The same fan as the cone, drawn over it: a line just inside each side, fading in from the apex,
// and a brighter one along the far arc, so the cone's reach reads on any ground.
SpritePtr Art::MakeConeEdgeSprite() {
  return Finish(PaintedFan("vision_cone_edge", [](float d, float theta) {
    float inside = d * std::sin(ConeHalf - theta);  // distance in from the nearer side
    float side = Clamp01(1 - std::fabs(inside - 1.4f) / 1.4f) * Clamp01(d / 120) * 0.75f;
    float arc = Clamp01(1 - std::fabs(d - (ConeReach - 2)) / 2);
    return std::max(side, arc);
  }));
}

SpritePtr Art::MakeRingSprite() { return MakeRingSprite(256, 127, 7, true); }

SpritePtr Art::MakeRingSprite(int size, float outer, float thickness, bool dashed) {
  const float radius = outer - thickness;
  auto tex = Painted(size, size, dashed ? "warning_ring" : "ui_rim", plat::FilterMode::Bilinear,
                     [=](float dx, float dy) -> float {
    float d = std::sqrt(dx * dx + dy * dy);
    float band = Clamp01(1 - std::fabs(d - radius) / thickness);
    if (band <= 0 || !dashed) return band;
    float t = 9 * std::atan2(dy, dx);
    float phase = t - std::floor(t);
    return band * (phase > 0.45f ? 1.0f : 0.55f);
  });
  return Finish(tex);
}

SpritePtr Art::MakeRadialSprite(int size, float power) {
  const float half = float(size) * 0.5f;
  auto tex = Painted(size, size, "soft_glow", plat::FilterMode::Bilinear, [=](float dx, float dy) -> float {
    float r = std::sqrt(dx * dx + dy * dy) / half;
    return r >= 1 ? 0.0f : std::pow(Clamp01(1 - r), power);
  });
  return Finish(tex);
}

SpritePtr Art::MakeDiscSprite(int size) {
  const float a = float(size) * 0.5f;
  auto tex = Painted(size, size, "disc", plat::FilterMode::Bilinear,
                     [=](float dx, float dy) { return a * (1 - std::sqrt(dx * dx + dy * dy) / a); });
  return Finish(tex);
}

SpritePtr Art::MakeSolidSprite() {
  auto tex = Painted(8, 8, "solid", plat::FilterMode::Point, [](float, float) { return 1.0f; });
  return Finish(tex);
}

const SpritePtr& Art::Cone() { return C().cone; }
const SpritePtr& Art::Ring() { return C().ring; }
const SpritePtr& Art::Glow() { return C().glow; }
const SpritePtr& Art::Dot() { return C().dot; }
const SpritePtr& Art::White() { return C().white; }
const SpritePtr& Art::Rim() { return C().rim; }
const SpritePtr& Art::ConeEdge() { return C().coneEdge; }
