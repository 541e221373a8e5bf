// Reading back the frame being drawn, for screenshots and tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace plat {

struct Screen {
  // The frame drawn so far, w x h pixels, rows top to bottom, alpha forced to 255. Call it after the
  // frame is drawn and before it is presented: from an end-of-frame routine. False without a renderer.
  static bool ReadPixels(std::vector<Rgba8>& pixels, int& w, int& h, std::string* error = nullptr);
  // ReadPixels, then the pixels as a PNG file. False with the reason in *error.
  static bool CapturePng(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace plat
