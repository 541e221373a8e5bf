#include "platform/render/png_io.h"
#include "platform/system/files.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// libpng reports write errors by longjmp; the message is kept for the caller.
struct WriteContext {
  std::jmp_buf jump;
  char message[256] = {};
};

void OnWriteError(png_structp png, png_const_charp msg) {
  auto* ctx = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "libpng error");
  std::longjmp(ctx->jump, 1);
}

void OnWriteWarning(png_structp, png_const_charp) {}

// The whole file, unless it cannot be read or is far larger than any picture we load.
bool ReadAll(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
  constexpr std::uintmax_t MaxBytes = 64u << 20;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > MaxBytes) return false;
  bytes.resize(size);
  std::FILE* f = OpenFile(file, "rb");
  if (!f) return false;
  const bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return ok;
}

// libpng allocates (and clears) what a chunk header declares before it reads the chunk, so one
// damaged length in a 76-byte file cost two gigabytes. Every chunk up to IEND must fit in the file.
bool ChunksFit(const std::vector<unsigned char>& b) {
  constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 8 || std::memcmp(b.data(), Signature, 8) != 0) return true;  // libpng says what it is
  for (size_t at = 8; at + 12 <= b.size();) {                                 // length, type, data, checksum
    const uint32_t length = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    if (length > b.size() - at - 12) return false;
    if (std::memcmp(&b[at + 4], "IEND", 4) == 0) break;
    at += 12 + size_t(length);
  }
  return true;
}

// Only plain C data lives in this frame, so the longjmp out of libpng skips no destructor. Rows
// come from `rows` a band at a time; opaque pictures drop the alpha byte as they are written.
bool EncodeTo(std::FILE* f, int w, int h, bool opaque, const PngRows& rows, WriteContext* ctx) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, OnWriteError, OnWriteWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(ctx->jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  // Sub-filtered screens are long runs of equal bytes: run-length matching finds most of what a
  // full search does, in about two thirds of the time.
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // our pixels keep four bytes; the file three
  for (int top = 0; top < h;) {
    int count = 0;
    const Rgba8* band = rows(top, count);
    if (!band || count <= 0) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
    for (int r = 0; r < count && top < h; ++r, ++top)
      png_write_row(png, reinterpret_cast<png_const_bytep>(band + size_t(r) * size_t(w)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool ReadPng(const std::filesystem::path& file, std::vector<Rgba8>& pixels, int& w, int& h, RowOrder order,
             std::string* error) {
  std::vector<unsigned char> bytes;
  if (!ReadAll(file, bytes)) {
    SetError(error, PathToUtf8(file) + ": cannot be read");
    return false;
  }
  if (!ChunksFit(bytes)) {
    SetError(error, PathToUtf8(file) + ": a chunk runs past the end of the file");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, PathToUtf8(file) + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > MaxPngSide || image.height > MaxPngSide) {
    SetError(error, PathToUtf8(file) + ": unsupported size " + std::to_string(image.width) + "x" +
                        std::to_string(image.height));
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<Rgba8> out(size_t(image.width) * image.height);
  auto stride = png_int_32(image.width * 4);
  if (order == RowOrder::BottomUp) stride = -stride;
  if (!png_image_finish_read(&image, nullptr, out.data(), stride, nullptr)) {
    SetError(error, PathToUtf8(file) + ": " + image.message);
    png_image_free(&image);
    return false;
  }
  w = int(image.width);
  h = int(image.height);
  pixels = std::move(out);
  return true;
}

bool ReadPngSize(const std::filesystem::path& file, int& w, int& h) {
  // Signature, then IHDR first: length, type, width and height big-endian.
  unsigned char b[24];
  std::FILE* f = OpenFile(file, "rb");
  if (!f) return false;
  const bool read = std::fread(b, 1, sizeof b, f) == sizeof b;
  std::fclose(f);
  constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!read || std::memcmp(b, Signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be = [&](int at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  const uint32_t pw = be(16), ph = be(20);
  if (pw > 0x7fffffffu || ph > 0x7fffffffu) return false;  // not a valid PNG size
  w = int(pw);
  h = int(ph);
  return true;
}

bool WritePng(const std::filesystem::path& file, const std::vector<Rgba8>& pixels, int w, int h, std::string* error) {
  if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h)) {
    SetError(error, PathToUtf8(file) + ": no image to write");
    return false;
  }
  const size_t n = size_t(w) * size_t(h);
  const bool opaque = std::all_of(pixels.begin(), pixels.begin() + ptrdiff_t(n), [](Rgba8 p) { return p.a == 255; });
  return WritePngRows(
      file, w, h, opaque,
      [&](int top, int& count) {
        count = h - top;
        return pixels.data() + size_t(top) * size_t(w);
      },
      error);
}

bool WritePngRows(const std::filesystem::path& file, int w, int h, bool opaque, const PngRows& rows,
                  std::string* error) {
  if (w <= 0 || h <= 0) {
    SetError(error, PathToUtf8(file) + ": no image to write");
    return false;
  }
  std::FILE* f = OpenFile(file, "wb");
  if (!f) {
    SetError(error, PathToUtf8(file) + ": " + std::strerror(errno));
    return false;
  }
  WriteContext ctx;
  bool ok = EncodeTo(f, w, h, opaque, rows, &ctx);
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    SetError(error, PathToUtf8(file) + ": " + (ctx.message[0] ? ctx.message : "write failed"));
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return ok;
}

}  // namespace plat
