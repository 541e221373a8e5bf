// UTF-8 decoding for text layout; malformed bytes come out as U+FFFD, one per bad byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the code point at text[i] and moves i past it. Requires i < text.size().
inline char32_t DecodeUtf8(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return ++i, b0;
  int extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 ? (b0 < 0xF0 ? 2 : -1) : b0 >= 0xC2 ? 1 : -1;
  if (extra < 0 || i + size_t(extra) >= text.size()) return ++i, ReplacementChar;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return ++i, ReplacementChar;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return ++i, ReplacementChar;
  i += size_t(extra) + 1;
  return cp;
}

}  // namespace plat
