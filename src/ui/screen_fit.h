// Where the interface sits on a screen of any shape and density.
//
// Every piece keeps its 1280 x 720 reference layout; this decides where each piece docks and at
// which scale it is drawn: the top bar across the top of the playfield's view at the playfield's
// scale, the touch pad and skill buttons in the window's bottom corners at a size a thumb can hit,
// the cards centred on the window as large as reads well and fits. An upright screen asks to be
// turned. All sizes here are output pixels unless a name says units (reference units).
#pragma once

#include "data/game_config.h"

struct ScreenMetrics {
  int OutW = 1280, OutH = 720;  // output pixels
  float PixelRatio = 1;         // output pixels per logical unit of the OS (2 on a 2x screen)
  float Dpi = 0;                // output pixels per inch; 0 when the display does not say
  bool Mobile = false;          // a phone or tablet: guessing the density, assume one
};

struct ScreenFit {
  // The smallest window a desktop player may make, in logical units: at this size every label of
  // the top bar still fits at the smallest text.
  static constexpr int MinWindowW = 800, MinWindowH = 450;
  static constexpr float MinTextLogical = 12;  // no text smaller, in logical pixels
  static constexpr float UprightRatio = 1.2f;  // height over width beyond which the screen is upright
  static constexpr float PadKeyUnits = 52;     // one pad key, the thumb's target
  static constexpr float KeyMinMm = 10, KeyMaxMm = 12;
  static constexpr float DesktopDpi = 96, MobileDpi = 160;  // per logical unit, when the display does not say
  static constexpr Vec2 PadUnits{156, 172};                 // the four-key pad's box
  static constexpr Vec2 SkillUnits{88, 222};                // the two skill buttons with their captions
  static constexpr float TouchMarginUnits = 24;             // from the window's edges and the top bar, touch units
  static constexpr float CardMarginLogical = 16;
  static constexpr float SmallPrintUnits = 14;  // cards grow until text of this size reaches the smallest text
  static constexpr float BarUnits = 58;         // the top bar's height

  float Scale = 1;         // canvas: output pixels per unit, the playfield's own scale
  Rect View{};             // the playfield's view on the canvas, units, origin bottom left
  int MinTextPixels = 12;  // the smallest text, output pixels
  float TouchScale = 1;    // output pixels per unit of the pad and the skill buttons
  float TouchMargin = 24;  // output pixels between them and the window's edges
  float CardBlend = 1;     // the cards' scale before fitting: see CardScale
  bool Upright = false;    // taller than wide: the turn card shows
  int OutW = 1280, OutH = 720;
  float PixelRatio = 1;

  // The fit for these metrics and the camera's normalised viewport (origin bottom left).
  static ScreenFit For(const ScreenMetrics& m, Rect viewport);
  // Output pixels per unit of a w x h card: as large as the blend of the window's sides or as reads
  // well, whichever is larger, but never past the window's edges.
  float CardScale(Vec2 cardUnits) const;
  // The top bar's lower edge, output pixels from the window's top.
  float BarBottom() const;
  bool operator==(const ScreenFit&) const = default;
};
