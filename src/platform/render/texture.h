// Textures (RGBA pixels on the CPU side, uploaded to the renderer) and sprites cut from them.
// A texture whose pixels can be made again (decoded from its file, painted again) lets go of
// them after each upload and makes them again when they are next needed: a lost device, a
// change of detail, or a caller reading them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace plat {

enum class FilterMode { Point, Bilinear };

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

class Texture {
 public:
  // A blank (transparent) w x h texture; clamped, no mipmaps.
  Texture(int w, int h, std::string name, FilterMode filter);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Makes the w x h pixels again, bottom row first; false when it cannot.
  using Remake = std::function<bool(std::vector<Rgba8>& pixels)>;

  // Decodes a PNG file; nullptr (and nothing else) when it cannot be read or decoded. The pixels
  // are decoded again from the file when needed after an upload.
  static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string name,
                                          FilterMode filter = FilterMode::Bilinear);
  // Takes over w x h pixels, bottom row first (as Pixels() holds them); nullptr when the count is wrong.
  static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<Rgba8> pixels, std::string name,
                                             FilterMode filter = FilterMode::Bilinear);
  // A w x h texture (even sizes) that holds its pixels at half size for now, (w / 2) x (h / 2),
  // bottom row first; it makes the full ones with `full` when the output wants them.
  static std::shared_ptr<Texture> FromHalfPixels(int w, int h, std::vector<Rgba8> half, Remake full, std::string name,
                                                 FilterMode filter = FilterMode::Bilinear);
  // A w x h texture whose pixels `make` makes when they are first needed: its upload, or Pixels().
  static std::shared_ptr<Texture> FromRemake(int w, int h, Remake make, std::string name,
                                             FilterMode filter = FilterMode::Bilinear);
  // The built-in plain white stand-in, shared.
  static const std::shared_ptr<Texture>& WhiteTexture();

  int Width() const { return _w; }
  int Height() const { return _h; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  FilterMode Filter() const { return _filter; }
  // Pixel (x, y) is element y * width + x; row 0 is the BOTTOM row. Writable pixels are the
  // caller's from then on: the texture keeps them and no longer makes them again.
  std::vector<Rgba8>& Pixels();
  const std::vector<Rgba8>& Pixels() const;
  Rgba8 GetPixel(int x, int y) const { return Pixels()[static_cast<size_t>(y) * _w + x]; }
  void Apply();  // upload the pixels (again) on the next draw
  // Makes the pixels now, if it was never uploaded and they were let go or never made, so that
  // its first upload does not wait for them.
  void Prepare();
  // The pixels can be made again: after each upload they are let go.
  void SetRemake(Remake remake);
  void SetRemakeFromPng(const std::filesystem::path& file);  // decoding this file again
  // Decodes `file`, which must be w x h.
  static Remake PngRemake(std::filesystem::path file, int w, int h);
  // The pixels at half size can be made too ((w / 2) x (h / 2)): a halved upload uses them instead
  // of making the full pixels and halving them. `SetHalfFromPng` decodes a file of exactly that size.
  void SetHalfRemake(Remake half);
  void SetHalfFromPng(const std::filesystem::path& file);
  bool HoldsPixels() const { return !_pixels.empty(); }
  // Halves the uploaded copy (box filtered) while the output is at most half this height in
  // pixels: pictures drawn for high-DPI screens cost a quarter on ordinary ones. 0: always full.
  // Only for even sizes; the texture keeps its size, sprites and coordinates are unchanged.
  void SetFullDetailHeight(int outputHeight);
  bool UploadedHalved() const { return _nativeHalved; }
  // The renderer's texture (top row first, as SDL expects), made or refreshed on demand;
  // nullptr without a renderer or once destroyed.
  SDL_Texture* Native();
  bool Destroyed() const { return _destroyed; }
  void Destroy();  // frees the renderer's copy; the texture counts as gone

  // The app hands over its renderer after creating it...
  static void AttachRenderer(SDL_Renderer* renderer);
  // ...and takes it back before destroying it: every texture lets go of its renderer copy first,
  // so textures may outlive the renderer (the shared white one lives until exit).
  static void DetachRenderer();
  // The device lost its textures (SDL_RENDER_DEVICE_RESET): remake and upload all on the next draw.
  static void ReloadAll();
  // The renderer's output height in pixels, for SetFullDetailHeight; the app sets it.
  static void SetOutputHeight(int pixels);
  static int OutputHeight();
  // Whether a picture with this full-detail height uploads halved at this output height (the
  // current one: OutputHeight()).
  static bool HalfDetailAt(int outputHeight, int fullDetailHeight);
  static SDL_Renderer* CurrentRenderer();
  static size_t Uploads();  // pixel uploads so far (tests, benchmarks)

 private:
  Texture(int w, int h, std::vector<Rgba8> pixels, std::string name, FilterMode filter);
  void ReleaseNative();
  bool WantsHalved() const;
  bool Restore() const;   // makes the full pixels again if they were let go
  bool RestoreHalf();     // makes the half pixels, if it can
  void DropHalf() const;  // lets half pixels go, so full ones can be made
  void Upload();          // the pixels to _native, top row first

  int _w, _h;
  std::string _name;
  FilterMode _filter;
  mutable std::vector<Rgba8> _pixels;
  Remake _remake;
  Remake _halfRemake;
  mutable bool _pixelsHalf = false;  // _pixels holds (w / 2) x (h / 2)
  int _fullDetailHeight = 0;
  SDL_Texture* _native = nullptr;
  bool _nativeHalved = false;
  bool _dirty = true;
  bool _destroyed = false;
  mutable bool _warnedRemake = false;
  bool _warnedHalf = false;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;               // in texture pixels, origin bottom left
  Vec2 pivot{0.5f, 0.5f};  // normalised within rect
  float pixelsPerUnit = 1;
  std::string name;
  // Size of the sprite in world units at scale 1.
  Vec2 BoundsSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  bool Destroyed() const { return !texture || texture->Destroyed(); }
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu,
                                        std::string name);
};

}  // namespace plat
