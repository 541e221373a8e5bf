#include "visuals/art.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "data/game_config.h"
#include "platform/later.h"
#include "platform/log.h"
#include "platform/render/png_io.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/system/files.h"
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
};
// A run's pictures: a fresh run loads them again, so a picture taken away is missed anew.
Caches& C() { return plat::Services::Active().Get<Caches>(); }

// Nothing the game draws is larger than the backdrop at double detail: a bigger picture is a
// wrong file, and decoding it could take more memory than the machine has.
constexpr int MaxPictureSide = 2 * int(GameConfig::CanvasWidth);

// Pictures being decoded ahead of their first use, by name.
struct Decoded {
  bool ok = false;
  bool half = false;  // decoded from Art/1x/: w x h is half the picture's size
  int w = 0, h = 0;
  std::vector<plat::Rgba8> pixels;
  std::string refused;  // why it was not decoded at all, to be warned of once; empty when it was tried
};
struct Prefetches {
  std::map<std::string, std::future<Decoded>> pending;
  std::vector<std::future<void>> workers;  // joined at exit, if the game leaves before using them all
};
Prefetches& P() { return plat::Services::Active().Get<Prefetches>(); }

struct Job {
  std::uintmax_t bytes;
  std::filesystem::path file;
  bool half;
};

// Decodes the file unless its header names a picture larger than the game draws.
bool Decode(const std::filesystem::path& file, Decoded& d) {
  int w = 0, h = 0;
  if (plat::ReadPngSize(file, w, h) && (w > MaxPictureSide || h > MaxPictureSide)) {
    d.refused = plat::PathToUtf8(file) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                ", larger than the game ever draws (" + std::to_string(MaxPictureSide) + " a side)";
    return false;
  }
  return plat::ReadPng(file, d.pixels, d.w, d.h, plat::RowOrder::BottomUp);
}

// On a worker: whatever happens, the promise is kept, or the main thread would wait for ever.
void DecodeInto(const Job& job, std::promise<Decoded>& out) {
  try {
    Decoded d;
    d.half = job.half;
    d.ok = Decode(job.file, d);
    out.set_value(std::move(d));
  } catch (...) {
    out.set_exception(std::current_exception());  // out of memory, most likely
  }
}

// A picture that failed with a warning of its own: no second warning, no second try.
void WarnLeftOut(const std::string& name, const std::string& why) {
  plat::Log::Warn("[Art] Picture '" + name + "' left out: " + why);
}

// The picture at the detail the output wants: its half-size file, else the full one.
TexturePtr FromDecoded(Decoded d, const std::filesystem::path& full, const std::string& name) {
  if (!d.ok) return nullptr;
  if (!d.half) return plat::Texture::FromPixels(d.w, d.h, std::move(d.pixels), name);
  const int w = 2 * d.w, h = 2 * d.h;
  return plat::Texture::FromHalfPixels(w, h, std::move(d.pixels), plat::Texture::PngRemake(full, w, h), name);
}

// A decoded picture that was prefetched, or nullptr (then it loads the ordinary way unless
// `leftOut`: it failed in a way worth one warning, already given).
TexturePtr TakePrefetched(const std::string& name, const std::filesystem::path& full, bool& leftOut) {
  auto it = P().pending.find(name);
  if (it == P().pending.end()) return nullptr;
  Decoded d;
  try {
    d = it->second.get();
  } catch (const std::exception& e) {
    d.refused = std::string("decoding it failed: ") + e.what();
  }
  P().pending.erase(it);
  if (!d.refused.empty()) {
    WarnLeftOut(name, d.refused);
    leftOut = true;
    return nullptr;
  }
  // Decoded for an output the window did not get: the other detail loads when it is drawn.
  return FromDecoded(std::move(d), full, name);
}

// Its size from the header, its pixels when first drawn. nullptr when the header is unreadable or
// names a picture too large: the ordinary load then says why.
TexturePtr Deferred(const std::string& name, const std::filesystem::path& full) {
  int w = 0, h = 0;
  if (!plat::ReadPngSize(full, w, h) || w > MaxPictureSide || h > MaxPictureSide) return nullptr;
  return plat::Texture::FromRemake(w, h, plat::Texture::PngRemake(full, w, h), name);
}

TexturePtr Load(const std::string& name, const std::filesystem::path& full, bool& leftOut) {
  Decoded d;
  try {
    const bool wanted = plat::Texture::HalfDetailAt(plat::Texture::OutputHeight(), FullDetailHeight);
    auto half = wanted ? HalfFile(name) : std::nullopt;
    d.half = half && Decode(*half, d);
    // Without a small copy, or a damaged one, the picture itself.
    d.ok = d.half || (d.refused.empty() && Decode(full, d));
  } catch (const std::bad_alloc&) {
    d.refused = "decoding it ran out of memory";
  }
  if (!d.refused.empty()) {
    WarnLeftOut(name, d.refused);
    leftOut = true;
    return nullptr;
  }
  return FromDecoded(std::move(d), full, name);
}
}  // namespace

void Art::Prefetch(int outputHeight) {
  const std::filesystem::path dir = plat::Resources::Root() / "Art";
  const bool half = plat::Texture::HalfDetailAt(outputHeight, FullDetailHeight);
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

void Art::DecodeLater() {
  for (const auto& [name, tex] : C().textures)
    plat::Later::Add([weak = std::weak_ptr<plat::Texture>(tex)] {
      if (auto t = weak.lock()) t->Prepare();  // one drawn already only looks
    });
}

TexturePtr Art::Tex(const std::string& name) {
  auto& t = C().textures;
  if (auto it = t.find(name); it != t.end() && it->second && !it->second->Destroyed()) return it->second;
  auto file = FullFile(name);
  bool leftOut = false;
  TexturePtr tex = file ? TakePrefetched(name, *file, leftOut) : nullptr;
  if (!tex && file && plat::Later::Wanted()) tex = Deferred(name, *file);
  if (!tex && file && !leftOut) tex = Load(name, *file, leftOut);
  if (!tex) {
    if (!leftOut) plat::Log::Warn("[Art] Missing texture: " + name);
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

plat::Vec2 Art::DrawSize(const std::string& name) {
  const TexturePtr tex = Tex(name);
  if (tex == plat::Texture::WhiteTexture()) return {};
  return {float(tex->Width()) / PictureScale, float(tex->Height()) / PictureScale};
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
      const int col = i % cols, row = i / cols;
      float x = float(frameSize * col), y = float(h - frameSize * (row + 1));
      frames.push_back(plat::Sprite::Create(tex, {x, y, float(frameSize), float(frameSize)}, {0.5f, 0.5f}, 1,
                                            name + "_" + std::to_string(i)));
    }
  }
  return sheets[key] = std::move(frames);
}

const std::vector<SpritePtr>& Art::Glyphs() {
  auto& sheets = C().sheets;
  if (auto it = sheets.find("score_glyphs"); it != sheets.end()) return it->second;
  TexturePtr tex = Tex("score_glyphs");
  std::vector<SpritePtr> glyphs;
  glyphs.reserve(11);
  // Eleven cells in a row; a stand-in texture gives eleven slices of itself.
  const float cell = float(tex->Width()) / 11, h = float(tex->Height());
  for (int i = 0; i < 11; ++i)
    glyphs.push_back(
        plat::Sprite::Create(tex, {cell * float(i), 0, cell, h}, {0.5f, 0.5f}, 1, "glyph_" + std::to_string(i)));
  return sheets["score_glyphs"] = std::move(glyphs);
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

constexpr int ConeN = 680;
constexpr float ConeReach = 340, ConeHalf = 0.70685834f;

// The cone's fan: shade(d, theta) gives the alpha of a pixel inside it, from its distance to the
// apex and its angle off the centre line; outside it is transparent.
template <typename F>
void PaintFan(std::vector<plat::Rgba8>& px, F shade) {
  // Cheap rejection before atan2: a little wide, so the exact test below decides at the border.
  const float tanHalf = std::tan(ConeHalf) * 1.001f + 1e-4f;
  PaintAlpha(ConeN, ConeN, px, [=](float dx, float dy) -> float {
    if (dx <= 0 || std::fabs(dy) > dx * tanHalf) return 0;  // behind the apex or outside the fan
    float d = std::sqrt(dx * dx + dy * dy);
    if (d > ConeReach || d <= 0.001f) return 0;
    float theta = std::fabs(std::atan2(dy, dx));
    if (theta > ConeHalf) return 0;
    return shade(d, theta);
  });
}

// Strongest at the chef and fading towards the tip, so the light reads as coming from him; the far
// arc stays bright, so his reach is clear.
void PaintCone(std::vector<plat::Rgba8>& px) {
  PaintFan(px, [](float d, float theta) {
    constexpr float Reach = ConeReach, Half = ConeHalf;
    float body = Clamp01((Reach - d) / 26) * Clamp01((Half - theta) / 0.055f) * (1 - 0.62f * d / Reach);
    float rim = Clamp01(1 - std::fabs(d - Reach) / 2.5f) * Clamp01(1 - theta / Half) * 0.95f;
    return std::max(body, rim);
  });
}

// The same fan as the cone, drawn over it: a line just inside each side, fading in from the apex,
// and a brighter one along the far arc, so the cone's reach reads on any ground.
void PaintConeEdge(std::vector<plat::Rgba8>& px) {
  PaintFan(px, [](float d, float theta) {
    float inside = d * std::sin(ConeHalf - theta);  // distance in from the nearer side
    float side = Clamp01(1 - std::fabs(inside - 1.4f) / 1.4f) * Clamp01(d / 120) * 0.75f;
    float arc = Clamp01(1 - std::fabs(d - (ConeReach - 2)) / 2);
    return std::max(side, arc);
  });
}

// The cone's cue while the chef is unsure: its sides and far arc in dashes, not lines.
void PaintConeDashes(std::vector<plat::Rgba8>& px) {
  PaintFan(px, [](float d, float theta) {
    float inside = d * std::sin(ConeHalf - theta);
    float side = Clamp01(1 - std::fabs(inside - 2.5f) / 2.5f) * Clamp01(d / 60);
    float arc = Clamp01(1 - std::fabs(d - (ConeReach - 3)) / 3);
    float along = std::fmod(d, 24.0f) < 14 ? 1.0f : 0.0f;                  // dashes down the sides
    float round = std::fmod(theta * ConeReach, 24.0f) < 14 ? 1.0f : 0.0f;  // and round the arc
    return std::max(side * along, arc * round);
  });
}

// The cone's cue in a chase: chevron stripes across the whole fan.
void PaintConeHatch(std::vector<plat::Rgba8>& px) {
  PaintFan(px, [](float d, float theta) {
    float u = d * std::cos(theta) + 1.2f * d * std::sin(theta);
    float stripe = Clamp01(1 - std::fabs(std::fmod(u, 26.0f) - 6) / 4);
    return stripe * Clamp01((ConeReach - d) / 6) * Clamp01((ConeHalf - theta) * d / 3);
  });
}

// Diagonal stripes in a disc: the swat warning's cue.
void PaintHatchDisc(std::vector<plat::Rgba8>& px) {
  PaintAlpha(128, 128, px, [](float dx, float dy) {
    float r = std::sqrt(dx * dx + dy * dy);
    float u = std::fmod(dx + dy + 512.0f, 20.0f);
    return Clamp01(1 - std::fabs(u - 5) / 3.5f) * Clamp01(63 - r);
  });
}

void PaintRingBand(std::vector<plat::Rgba8>& px, int size, float outer, float thickness, bool dashed) {
  const float radius = outer - thickness;
  PaintAlpha(size, size, px, [=](float dx, float dy) -> float {
    float d = std::sqrt(dx * dx + dy * dy);
    float band = Clamp01(1 - std::fabs(d - radius) / thickness);
    if (band <= 0 || !dashed) return band;
    float t = 9 * std::atan2(dy, dx);
    float phase = t - std::floor(t);
    return band * (phase > 0.45f ? 1.0f : 0.55f);
  });
}

void PaintRing(std::vector<plat::Rgba8>& px) { PaintRingBand(px, 256, 127, 7, true); }
void PaintRim(std::vector<plat::Rgba8>& px) { PaintRingBand(px, 256, 126, 6, false); }

void PaintGlow(std::vector<plat::Rgba8>& px) {
  const int size = 128;
  const float half = float(size) * 0.5f, power = 2.1f;
  PaintAlpha(size, size, px, [=](float dx, float dy) -> float {
    float r = std::sqrt(dx * dx + dy * dy) / half;
    return r >= 1 ? 0.0f : std::pow(Clamp01(1 - r), power);
  });
}

void PaintDisc(std::vector<plat::Rgba8>& px) {
  const int size = 32;
  const float a = float(size) * 0.5f;
  PaintAlpha(size, size, px, [=](float dx, float dy) { return a * (1 - std::sqrt(dx * dx + dy * dy) / a); });
}

void PaintSolid(std::vector<plat::Rgba8>& px) {
  PaintAlpha(8, 8, px, [](float, float) { return 1.0f; });
}

enum Kind : int {
  ConeKind,
  ConeEdgeKind,
  RingKind,
  GlowKind,
  DotKind,
  WhiteKind,
  RimKind,
  ConeDashesKind,
  ConeHatchKind,
  HatchDiscKind,
  KindCount
};

struct Recipe {
  const char* name;
  int size;
  plat::FilterMode filter;
  void (*paint)(std::vector<plat::Rgba8>&);
};
constexpr Recipe Recipes[KindCount] = {
    {"vision_cone", ConeN, plat::FilterMode::Bilinear, PaintCone},
    {"vision_cone_edge", ConeN, plat::FilterMode::Bilinear, PaintConeEdge},
    {"warning_ring", 256, plat::FilterMode::Bilinear, PaintRing},
    {"soft_glow", 128, plat::FilterMode::Bilinear, PaintGlow},
    {"disc", 32, plat::FilterMode::Bilinear, PaintDisc},
    {"solid", 8, plat::FilterMode::Point, PaintSolid},
    {"ui_rim", 256, plat::FilterMode::Bilinear, PaintRim},
    {"vision_cone_dashes", ConeN, plat::FilterMode::Bilinear, PaintConeDashes},
    {"vision_cone_hatch", ConeN, plat::FilterMode::Bilinear, PaintConeHatch},
    {"hatch_disc", 128, plat::FilterMode::Bilinear, PaintHatchDisc},
};

struct Procedurals {
  SpritePtr sprites[KindCount];
  std::future<std::vector<plat::Rgba8>> painted[KindCount];  // from PaintAhead, until BuildProcedural
  std::future<void> painter;                                 // joined at exit
};
Procedurals& Proc() {
  static Procedurals p;
  return p;
}

// A texture of pixels painted by the recipe, which paints them again whenever they are needed
// after upload; wrapped whole in a sprite.
SpritePtr MakeProcedural(int kind) {
  const Recipe& r = Recipes[kind];
  auto again = [paint = r.paint](std::vector<plat::Rgba8>& out) {
    paint(out);
    return true;
  };
  // Without a worker to paint ahead: the first draw paints it, or a job after the first frame.
  if (!Proc().painted[kind].valid() && plat::Later::Wanted()) {
    TexturePtr tex = plat::Texture::FromRemake(r.size, r.size, again, r.name, r.filter);
    plat::Later::Add([weak = std::weak_ptr<plat::Texture>(tex)] {
      if (auto t = weak.lock()) t->Prepare();
    });
    return plat::Sprite::Create(tex, {0, 0, float(r.size), float(r.size)}, {0.5f, 0.5f}, 1, r.name);
  }
  std::vector<plat::Rgba8> pixels;
  bool painted = false;
  if (auto& ahead = Proc().painted[kind]; ahead.valid()) {
    try {
      pixels = ahead.get();
      painted = true;
    } catch (const std::exception& e) {
      plat::Log::Warn(std::string("[Art] Painting '") + r.name + "' ahead failed (" + e.what() + "); painting it now");
    }
  }
  if (!painted) r.paint(pixels);
  auto tex = plat::Texture::FromPixels(r.size, r.size, std::move(pixels), r.name, r.filter);
  tex->SetRemake(again);
  tex->Apply();
  return plat::Sprite::Create(tex, {0, 0, float(r.size), float(r.size)}, {0.5f, 0.5f}, 1, r.name);
}
}  // namespace

void Art::PaintAhead() {
  Procedurals& p = Proc();
  if (p.painter.valid()) return;
  auto promises = std::make_shared<std::vector<std::promise<std::vector<plat::Rgba8>>>>(KindCount);
  for (int k = 0; k < KindCount; ++k) p.painted[k] = (*promises)[size_t(k)].get_future();
  p.painter = plat::RunAsync([promises] {
    for (int k = 0; k < KindCount; ++k) {
      try {
        std::vector<plat::Rgba8> pixels;
        Recipes[k].paint(pixels);
        (*promises)[size_t(k)].set_value(std::move(pixels));
      } catch (...) {
        (*promises)[size_t(k)].set_exception(std::current_exception());
      }
    }
  });
}

// Takes what the worker painted when PaintAhead ran, else paints here.
void Art::BuildProcedural() {
  for (int k = 0; k < KindCount; ++k) Proc().sprites[k] = MakeProcedural(k);
}

const SpritePtr& Art::Cone() { return Proc().sprites[ConeKind]; }
const SpritePtr& Art::ConeEdge() { return Proc().sprites[ConeEdgeKind]; }
const SpritePtr& Art::Ring() { return Proc().sprites[RingKind]; }
const SpritePtr& Art::Glow() { return Proc().sprites[GlowKind]; }
const SpritePtr& Art::Dot() { return Proc().sprites[DotKind]; }
const SpritePtr& Art::White() { return Proc().sprites[WhiteKind]; }
const SpritePtr& Art::Rim() { return Proc().sprites[RimKind]; }
const SpritePtr& Art::ConeDashes() { return Proc().sprites[ConeDashesKind]; }
const SpritePtr& Art::ConeHatch() { return Proc().sprites[ConeHatchKind]; }
const SpritePtr& Art::HatchDisc() { return Proc().sprites[HatchDiscKind]; }
