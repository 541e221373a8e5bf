// PNG files to and from RGBA pixel arrays, through libpng.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace plat {

enum class RowOrder { TopDown, BottomUp };

// Largest side we decode; anything bigger is treated as a broken file rather than allocated.
inline constexpr int MaxPngSide = 8192;

// Decodes any PNG to 8-bit RGBA. False (pixels untouched, the reason in *error) when the file is
// missing, not a PNG, damaged or larger than MaxPngSide on a side.
bool ReadPng(const std::filesystem::path& file, std::vector<Rgba8>& pixels, int& w, int& h, RowOrder order,
             std::string* error = nullptr);

// Writes w x h RGBA pixels (rows top to bottom) as an 8-bit RGBA PNG, tuned for speed:
// compression level 1, SUB filter. False with the reason in *error when it cannot be written.
bool WritePng(const std::filesystem::path& file, const std::vector<Rgba8>& pixels, int w, int h,
              std::string* error = nullptr);

}  // namespace plat
