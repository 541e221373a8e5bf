/*
 * Works out the interface's scales and places from the output size, density and camera viewport.
 * For fills Scale, View and OutH before the touch sizes, because BarBottom reads them; CardScale
 * works later from the finished values.
 */
#include "ui/screen_fit.h"

#include <algorithm>
#include <cmath>

ScreenFit ScreenFit::For(const ScreenMetrics& m, Rect viewport) {
  ScreenFit f;
  f.OutW = std::max(1, m.OutW);
  f.OutH = std::max(1, m.OutH);
  f.PixelRatio = m.PixelRatio > 0 ? m.PixelRatio : 1;
  const float w = float(f.OutW), h = float(f.OutH);
  const float rw = w / GameConfig::CanvasWidth, rh = h / GameConfig::CanvasHeight;
  f.Scale = std::min(rw, rh);
  f.CardBlend = std::sqrt(rw * rh);
  const Vec2 canvas{w / f.Scale, h / f.Scale};
  f.View = {viewport.x * canvas.x, viewport.y * canvas.y, viewport.w * canvas.x, viewport.h * canvas.y};
  f.MinTextPixels = int(std::lround(MinTextLogical * f.PixelRatio));
  f.Upright = h > w * UprightRatio;

  // A thumb's key: between 10 and 12 mm where the screen's density is known or guessed...
  float dpi = m.Dpi > 0 ? m.Dpi : (m.Mobile ? MobileDpi : DesktopDpi) * f.PixelRatio;
  float perMm = dpi / 25.4f;
  // At 96 dpi a millimetre is 3.78 pixels, so the bounds are 37.8 / 52 = 0.73 and 45.4 / 52 =
  // 0.87, and a Scale of 1 comes down to 0.87.
  float touch = std::clamp(f.Scale, KeyMinMm * perMm / PadKeyUnits, KeyMaxMm * perMm / PadKeyUnits);
  // ...but the skill column stays below the top bar and the pad beside the skills.
  float column = std::max(PadUnits.y, SkillUnits.y) + 2 * TouchMarginUnits;
  float row = PadUnits.x + SkillUnits.x + 3 * TouchMarginUnits;
  // Room wins over thumb size: the row is 156 + 88 + 72 = 316 units, so a window 158 pixels wide
  // caps the scale at 0.5.
  touch = std::min({touch, (h - f.BarBottom()) / column, w / row});
  f.TouchScale = std::max(touch, 0.01f);
  f.TouchMargin = TouchMarginUnits * f.TouchScale;
  return f;
}

float ScreenFit::BarBottom() const {
  float viewTop = float(OutH) - (View.y + View.h) * Scale;
  return viewTop + BarUnits * Scale;
}

float ScreenFit::CardScale(Vec2 cardUnits) const {
  float margin = 2 * CardMarginLogical * PixelRatio;
  float fit = std::min((float(OutW) - margin) / cardUnits.x, (float(OutH) - margin) / cardUnits.y);
  float readable = float(MinTextPixels) / SmallPrintUnits;
  return std::max(0.01f, std::min(fit, std::max(CardBlend, readable)));
}
