// The game's tuning numbers, the counter's geometry and the colour palette. Constants live here once.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace plat {
struct FontRequest;
}

using plat::Color;
using plat::Rect;
using plat::Vec2;
using plat::Vec3;

struct GameConfig {
  // World space: a 1280 x 720 canvas, origin bottom left, y up, one unit per reference pixel.
  static constexpr float CanvasWidth = 1280;
  static constexpr float CanvasHeight = 720;
  static constexpr std::string_view GameTitle = "暗夜觅食记";
  // The program's own name: its per-user folder, its settings file's first line, its icon.
  static constexpr std::string_view ProgramName = "midnight-forage";
  // The interface font: the face cut to the game's characters in assets/, else the installed Noto
  // Sans CJK SC, else system fonts, each taken only if it has every character below.
  static plat::FontRequest UiFont();

  static constexpr float PlayerSpeed = 230;    // roach walking speed, units per second
  static constexpr float DashDistance = 160;   // length of one dash
  static constexpr float DashCooldown = 4;     // seconds between dashes
  static constexpr float DecoyCooldown = 10;   // seconds between decoy drops
  static constexpr float DecoyDuration = 4;    // life of one ghost decoy
  static constexpr float SwatRadius = 58;      // strike radius of the swatter
  static constexpr float GracePeriod = 0.75f;  // seconds in view before the chef pursues
  static constexpr float EatingSpeed = 40;     // food points per second
  static constexpr float EatRange = 45;        // eating needs a distance strictly below this
  static constexpr float EatSnap = 1e-3f;  // a finished food's bites within this of a whole number count that number
  static constexpr float ConeRange = 340;  // reach of the vision cone
  static constexpr float ConeFov = 1.4137167f;  // full cone angle (81 degrees)
  // A roach in a burner's light shows from farther and wider off the chef's line of sight.
  static constexpr float BurnerConeWiden = 1.5f;  // the cone's angle, times this
  static constexpr float BurnerReach = 1.3f;      // its reach, times this
  static constexpr float RoachWidth = 48;
  static constexpr float RoachHeight = 35;
  static constexpr float ExitRadius = 60;         // reaching the open exit wins below this
  static constexpr float VanishIntervalMin = 26;  // shortest delay between counter sweeps
  static constexpr float VanishIntervalMax = 34;  // longest delay between counter sweeps
  static constexpr float VanishSafety = 4;        // points a sweep leaves above what is still needed
  static constexpr float SwatShake = 12;          // camera shake of a strike, the strongest there is
  static constexpr float ShakeReach = 0.5f;       // a shake moves the camera up to this share of its strength
  // How far the backdrop reaches past the canvas on every side: more than the strongest shake moves.
  static constexpr float BackdropBleed = SwatShake * ShakeReach + 2;
  // How far the painted kitchen goes on past the canvas: above and below, and at either side.
  static constexpr float SceneryAbove = 440;
  static constexpr float ScenerySide = 660;

  static constexpr Rect Arena{160, 40, 1070, 375};  // the walkable counter: x 160..1230, y 40..415
  static constexpr Rect Counter{0, 19, 1280, 405};  // the painted counter top, wall to front edge
  static constexpr Vec2 PlayerStart{180, 92};
  static constexpr Vec2 ChefStart{770, 330};
  static constexpr Vec2 ExitPos{1144, 88};
  static constexpr Vec2 ExitSize{86, 81.2f};

  static const Color Bg, Panel, PanelDark, Primary, Accent, Success, Warn, BorderGold, TextAmber;
  static const Color ConeUnaware, ConeSuspicious, ConeSearching, ConePursuit;

  // "#rrggbb" -> colour with alpha 1; anything malformed gives opaque magenta, loud on purpose.
  static Color Hex(std::string_view hex);
  // Keeps p inside the arena, margin units from each edge; the lower bound is tested first.
  static Vec2 ClampToArena(Vec2 p, float margin);
};
