/*
 * Answers a font pattern from a fixed table of families and file names in the Windows Fonts
 * folder. The pattern is split into family, weight and language; a named family is looked up
 * directly, while a pattern without one tries the families listed for its language in order. Each
 * candidate file is opened with SDL_ttf, so a face is returned only when its file exists and
 * loads.
 */
#include <windows.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/system/files.h"
#include "platform/text/system_fonts.h"

namespace plat {
namespace {

// The fonts Windows ships that the game may ask for, by family; file names in the Fonts folder.
struct Shipped {
  std::string_view family;
  std::wstring_view regular;
  int regularIndex;
  std::wstring_view bold;  // empty: no bold weight
  int boldIndex;
};
// Row order matters: the first row of a family that opens wins, so msyh.ttf is tried only after
// msyh.ttc has failed.
constexpr Shipped Fonts[] = {
    {"Microsoft YaHei", L"msyh.ttc", 0, L"msyhbd.ttc", 0},
    {"Microsoft YaHei UI", L"msyh.ttc", 1, L"msyhbd.ttc", 1},
    {"Microsoft YaHei", L"msyh.ttf", 0, L"msyhbd.ttf", 0},  // Windows 7 shipped single faces
    {"SimHei", L"simhei.ttf", 0, L"", 0},
    {"Segoe UI", L"segoeui.ttf", 0, L"segoeuib.ttf", 0},
    {"Arial", L"arial.ttf", 0, L"arialbd.ttf", 0},
};
// Families for a language, best first.
struct Language {
  std::string_view tag;
  std::string_view families[2];
};
constexpr Language Languages[] = {{"zh-cn", {"Microsoft YaHei", "SimHei"}}};

// Ignores case; the casts are needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct Query {
  std::string family, language;
  bool bold = false;
};

// "Family\-Name:weight=bold:lang=zh-cn" -> its parts; other properties are ignored.
Query Parse(const std::string& pattern) {
  Query q;
  size_t i = 0;
  for (; i < pattern.size() && pattern[i] != ':'; ++i) {
    // An escaped character is taken literally, so an escaped ':' or '-' stays in the family name.
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    q.family += pattern[i];
  }
  while (i < pattern.size()) {
    size_t end = pattern.find(':', i + 1);
    // In "Arial:weight=bold:lang=zh-cn", i is 5 and end is 17, so 11 characters are taken:
    // "weight=bold". The last property has no following ':' and runs to the end of the string.
    std::string_view prop = std::string_view(pattern).substr(i + 1, end == std::string::npos ? end : end - i - 1);
    if (prop == "weight=bold") q.bold = true;
    if (prop.starts_with("lang=")) q.language = prop.substr(5);
    i = end == std::string::npos ? pattern.size() : end;
  }
  return q;
}

std::filesystem::path FontsFolder() {
  wchar_t windows[MAX_PATH];
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // Zero means failure, and a value of MAX_PATH or more means the buffer was too small; the empty
  // path tells FindFamily to give up.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(windows, n)) / L"Fonts";
}

// Opens the face to learn its own name and whether it has every character asked about.
std::optional<SystemFace> Describe(const std::filesystem::path& path, int index, std::string_view family, bool bold,
                                   const std::u32string& coverage) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // SDL_ttf is started only if it is not running yet, and only that start is undone below, so a
  // caller's own initialisation stays in force.
  bool ownTtf = !TTF_WasInit() && TTF_Init() == 0;
  std::optional<SystemFace> face;
  if (TTF_Font* font = TTF_OpenFontIndex(PathToUtf8(path).c_str(), 16, index)) {
    face = SystemFace{path, index, {std::string(family)}, bold, true};
    // The face also answers to the name stored in the font when that differs from the table's.
    if (const char* own = TTF_FontFaceFamilyName(font); own && !SameName(own, family)) face->families.emplace_back(own);
    face->covers = std::all_of(coverage.begin(), coverage.end(),
                               [font](char32_t cp) { return TTF_GlyphIsProvided32(font, Uint32(cp)) != 0; });
    TTF_CloseFont(font);
  }
  if (ownTtf) TTF_Quit();
  return face;
}

std::optional<SystemFace> FindFamily(std::string_view family, bool bold, const std::u32string& coverage) {
  const std::filesystem::path folder = FontsFolder();
  if (folder.empty()) return std::nullopt;
  for (const Shipped& s : Fonts) {
    if (!SameName(s.family, family)) continue;
    // A family without a bold file falls back to its regular one, and the result then says bold is
    // false.
    bool useBold = bold && !s.bold.empty();
    auto face = useBold ? Describe(folder / s.bold, s.boldIndex, s.family, true, coverage)
                        : Describe(folder / s.regular, s.regularIndex, s.family, false, coverage);
    if (face) return face;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SystemFace> BestSystemFace(const std::string& pattern, const std::u32string& coverage) {
  Query q = Parse(pattern);
  // A named family is returned even if it lacks some characters, with covers telling the caller;
  // the language route below accepts only a face that covers them all.
  if (!q.family.empty()) return FindFamily(q.family, q.bold, coverage);
  for (const Language& l : Languages) {
    if (!SameName(l.tag, q.language)) continue;
    for (std::string_view family : l.families)
      if (auto face = FindFamily(family, q.bold, coverage); face && face->covers) return face;
  }
  return std::nullopt;
}

}  // namespace plat
