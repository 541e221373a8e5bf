/*
 * Builds the font request and the colour palette, and supplies two helpers: a parser for colour
 * strings and a clamp that keeps positions on the counter. The palette's hex colours pass through
 * Hex when the program starts, so static initialisers in other files must not read them: the order
 * between files is not fixed.
 */
#include "data/game_config.h"

#include "platform/text/font_library.h"

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

float ClampAxis(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

plat::FontRequest GameConfig::UiFont() {
  return {.resource = "Fonts/NotoSansSC-Regular",
          .standIn = "Noto Sans CJK SC",
          .systemNames = {"Microsoft YaHei UI", "Microsoft YaHei", "Segoe UI", "Arial"},
          .language = "zh-cn",
          .coverage = "暗夜觅食记得分开始游戏"};
}

Color GameConfig::Hex(std::string_view hex) {
  constexpr Color Bad{1, 0, 1, 1};
  if (hex.size() != 7 || hex[0] != '#') return Bad;
  float ch[3];
  for (int i = 0; i < 3; ++i) {
    int hi = HexDigit(hex[1 + 2 * i]), lo = HexDigit(hex[2 + 2 * i]);
    if (hi < 0 || lo < 0) return Bad;
    // Two hex digits make 0..255: "f5" is 15 * 16 + 5 = 245, which gives about 0.961, and "ff"
    // gives exactly 1.
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], 1};
}

Vec2 GameConfig::ClampToArena(Vec2 p, float margin) {
  // A margin of 20 leaves x 180..1210 and y 60..395; one above 187.5 would cross the y bounds.
  float xlo = Arena.x + margin, xhi = Arena.x + Arena.w - margin;
  float ylo = Arena.y + margin, yhi = Arena.y + Arena.h - margin;
  return {ClampAxis(p.x, xlo, xhi), ClampAxis(p.y, ylo, yhi)};
}

const Color GameConfig::Bg = Hex("#1c130e");
const Color GameConfig::Panel = Hex("#2a1a11");
const Color GameConfig::PanelDark = Hex("#271b14");
const Color GameConfig::Primary = Hex("#f59e0b");
const Color GameConfig::Accent = Hex("#ef4444");
const Color GameConfig::Success = Hex("#10b981");
const Color GameConfig::Warn = Hex("#eab308");
const Color GameConfig::BorderGold = Hex("#d97706");
const Color GameConfig::TextAmber = Hex("#fde68a");
const Color GameConfig::ConeUnaware{0.72f, 0.86f, 1.0f, 0.2f};  // cool moon-white, far from the food glow
const Color GameConfig::ConeSuspicious{1.0f, 0.55f, 0.08f, 0.28f};
const Color GameConfig::ConeSearching{0.98f, 0.4f, 0.1f, 0.28f};
const Color GameConfig::ConePursuit{0.95f, 0.2f, 0.2f, 0.34f};
