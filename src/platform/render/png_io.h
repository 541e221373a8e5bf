// PNG files to and from RGBA pixel arrays, through libpng.
#pragma once

#include <filesystem>
#include <functional>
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

// The picture's size from its header alone, before anything is decoded. False when the file
// cannot be read or does not start like a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& w, int& h);

// Writes w x h RGBA pixels (rows top to bottom) as an 8-bit PNG, tuned for speed: compression
// level 1, SUB filter, run-length matching; RGB when every pixel is opaque. False with the reason
// in *error when it cannot be written (a partly written file is removed).
bool WritePng(const std::filesystem::path& file, const std::vector<Rgba8>& pixels, int w, int h,
              std::string* error = nullptr);

// The next band of rows from `top` down: sets count (at least one row) and returns them, w pixels
// each; nullptr stops the write as failed.
using PngRows = std::function<const Rgba8*(int top, int& count)>;

// WritePng with rows handed over a band at a time, so no whole picture need be held. opaque
// writes RGB (the alpha bytes are ignored).
bool WritePngRows(const std::filesystem::path& file, int w, int h, bool opaque, const PngRows& rows,
                  std::string* error = nullptr);

}  // namespace plat
