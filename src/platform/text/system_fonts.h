// The operating system's installed fonts, asked the way the font library asks: by a pattern of
// family, weight and language ("Noto Sans CJK SC:weight=bold", ":lang=zh-cn"; '\' escapes).
// fontconfig answers on Linux, a table of the fonts Windows ships on Windows; a browser has none.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct SystemFace {
  std::filesystem::path path;
  int index = 0;                      // face within a collection
  std::vector<std::string> families;  // names the face answers to
  bool bold = false;                  // a real bold weight
  bool covers = false;                // has a glyph for every code point asked about
};

// The best installed face for the pattern; empty when the system has none to offer.
std::optional<SystemFace> BestSystemFace(const std::string& pattern, const std::u32string& coverage);

}  // namespace plat
