/*
 * Copies the current renderer's output back from SDL, either into an array or band by band into a
 * PNG. Both ways go through Output, which checks the renderer, gets the size and clears the
 * viewport without putting it back. Calls still held by FrameRecord are not seen until its Submit.
 */
#include "platform/render/readback.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/png_io.h"

namespace plat {

namespace {
SDL_Renderer* Output(int& w, int& h, std::string* error) {
  SDL_Renderer* r = Texture::CurrentRenderer();
  if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = "no renderer to read from";
    return nullptr;
  }
  SDL_RenderSetViewport(r, nullptr);  // a pass may have left a viewport set; read the whole output
  return r;
}
}  // namespace

bool Screen::ReadPixels(std::vector<Rgba8>& pixels, int& w, int& h, std::string* error) {
  int ow = 0, oh = 0;
  SDL_Renderer* r = Output(ow, oh, error);
  if (!r) return false;
  pixels.resize(size_t(ow) * size_t(oh));
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), ow * int(sizeof(Rgba8))) != 0) {
    if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  for (Rgba8& p : pixels) p.a = 255;
  w = ow;
  h = oh;
  return true;
}

bool Screen::CapturePng(const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0;
  SDL_Renderer* r = Output(w, h, error);
  if (!r) return false;
  // Read and encoded a band of rows at a time: neither we nor SDL hold the whole frame.
  constexpr int BandPixels = 64 * 1024;
  // At 1920 wide a band is 65536 / 1920 = 34 rows, so a height of 1080 ends with a band of 26. The
  // lower bound of 1 covers rows wider than 65536 pixels.
  const int band = std::max(1, std::min(h, BandPixels / w));
  std::vector<Rgba8> rows(size_t(band) * size_t(w));
  std::string readError;
  bool ok = WritePngRows(
      file, w, h, true,
      [&](int top, int& count) -> const Rgba8* {
        count = std::min(band, h - top);
        const SDL_Rect rect{0, top, w, count};
        if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, rows.data(), w * int(sizeof(Rgba8))) != 0) {
          readError = std::string("cannot read the frame: ") + SDL_GetError();
          return nullptr;
        }
        return rows.data();
      },
      error);
  // When a read fails the writer only knows that the rows stopped, so SDL's reason replaces its
  // message.
  if (!ok && !readError.empty() && error) *error = readError;
  return ok;
}

}  // namespace plat
