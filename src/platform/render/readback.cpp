#include "platform/render/readback.h"

#include <SDL.h>

#include "platform/render/png_io.h"

namespace plat {

bool Screen::ReadPixels(std::vector<Rgba8>& pixels, int& w, int& h, std::string* error) {
  SDL_Renderer* r = Texture::CurrentRenderer();
  int ow = 0, oh = 0;
  if (!r || SDL_GetRendererOutputSize(r, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
    if (error) *error = "no renderer to read from";
    return false;
  }
  SDL_RenderSetViewport(r, nullptr);  // a pass may have left a viewport set; read the whole output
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
  // Kept between captures: a movie writes hundreds of frames of one size.
  static std::vector<Rgba8> pixels;
  int w = 0, h = 0;
  if (!ReadPixels(pixels, w, h, error)) return false;
  return WritePng(file, pixels, w, h, error);
}

}  // namespace plat
