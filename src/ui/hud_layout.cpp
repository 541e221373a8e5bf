// Docking the interface to the screen's shape: the top bar along the top of the playfield's view,
// the touch pad and skills in the window's bottom corners at a thumb's size, the cards centred at a
// readable scale, and the card that asks for an upright screen to be turned.
#include <algorithm>

#include "game/levels.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/text/font_library.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"

namespace {
using plat::TextAlign;

constexpr float BarRowCentre = 29;  // units from the bar's top: where every chip centres
constexpr float BarRowMax = 38;     // a chip that grows for its text stops at the row's height
constexpr float BarEndGap = 10;     // units after the last glyph button
constexpr float FeastCentre = 18;   // units from the feast box's top to its bar's centre
}  // namespace

plat::RectTransform* Hud::Dock(plat::Node* parent, const std::string& name, Vec2 corner, Vec2 size) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  rt->SetAnchors(corner, corner);
  rt->pivot = corner;  // scaled about the corner it docks to
  rt->sizeDelta = size;
  return rt;
}

bool Hud::TurnCardShown() const { return _turn.Shown(); }

void Hud::RefreshTurnNote() {
  _turn.SetNote(_status == GameStatus::Briefing || _status == GameStatus::Playing || _status == GameStatus::Paused);
}

void Hud::FitScreen(Rect viewport) {
  plat::App* app = plat::App::Instance();
  if (!app) return;
  ScreenMetrics m{app->OutputWidth(), app->OutputHeight(), app->PixelRatio(), app->DisplayDpi(),
                  plat::Input::IsMobilePlatform()};
  FitScreen(m, viewport);
}

void Hud::FitScreen(const ScreenMetrics& metrics, Rect viewport) {
  ScreenFit fit = ScreenFit::For(metrics, viewport);
  if (_fitted && fit == _fit) return;
  _fit = fit;
  _fitted = true;
  ApplyFit();
}

void Hud::ApplyFit() {
  const ScreenFit& f = _fit;
  if (_canvas) _canvas->SetMinTextPixels(f.MinTextPixels);
  // The view's corners as fractions of the canvas: the bar, the hint and the toast hang from its top.
  const Vec2 canvas{float(f.OutW) / f.Scale, float(f.OutH) / f.Scale};
  const float left = f.View.x / canvas.x, right = (f.View.x + f.View.w) / canvas.x;
  const float top = (f.View.y + f.View.h) / canvas.y;
  if (_topBar) {
    _topBar->SetAnchors({left, top}, {right, top});
    _topBar->sizeDelta = {0, ScreenFit::BarUnits};
  }
  for (plat::Node* n : {_hint, _toast}) {
    auto* rt = n ? n->GetComponent<plat::RectTransform>() : nullptr;
    if (rt) rt->SetAnchors({left, top}, {left, top});
  }
  LayoutTopBar();

  const float k = f.TouchScale / f.Scale, m = f.TouchMargin / f.Scale;
  if (_padDock) {
    _padDock->anchoredPosition = {m, m};
    _padDock->GetNode()->SetLocalScale({k, k, 1});
  }
  if (_skillDock) {
    _skillDock->anchoredPosition = {-m, m};
    _skillDock->GetNode()->SetLocalScale({k, k, 1});
  }
  for (plat::RectTransform* card : _kit->Cards()) {
    float s = f.CardScale(card->sizeDelta) / f.Scale;
    card->GetNode()->SetLocalScale({s, s, 1});
  }
  _turn.SetShown(f.Upright);
  RefreshTurnNote();
}

void Hud::LayoutTopBar() {
  const float s = _fit.Scale;
  plat::TextStyle style;
  style.font = _font ? _font : plat::UiFonts().Builtin();
  style.scale = s;
  style.minPixels = _fit.MinTextPixels;
  style.wrap = false;

  // Each chip is as wide as its reference or its widest text, whichever is more; when that
  // overflows the bar, the flexible chips give back what they have beyond their own text.
  std::vector<float> need(_barSlots.size()), width(_barSlots.size());
  float total = BarEndGap, slack = 0;
  for (size_t i = 0; i < _barSlots.size(); ++i) {
    BarSlot& b = _barSlots[i];
    float text = 0;
    if (b.Text) {
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      if (!b.Full.empty()) {
        bool fits = plat::MeasureText(b.Full, style).y / s + 2 <= b.MaxHeight;
        b.Samples = {fits ? b.Full : b.Compact};
        b.Text->SetText(b.Samples.front());
      }
      for (const std::string& sample : b.Samples) text = std::max(text, plat::MeasureText(sample, style).x / s);
    }
    need[i] = text + b.Pad;
    width[i] = std::max(b.Width, need[i]);
    total += b.Gap + width[i];
    if (b.Flexible) slack += width[i] - need[i];
  }
  float excess = total - GameConfig::CanvasWidth;
  if (excess > 0 && slack > 0) {
    float share = std::min(1.0f, excess / slack);
    for (size_t i = 0; i < _barSlots.size(); ++i)
      if (_barSlots[i].Flexible) width[i] -= (width[i] - need[i]) * share;
  }

  float x = 0;
  for (size_t i = 0; i < _barSlots.size(); ++i) {
    const BarSlot& b = _barSlots[i];
    x += b.Gap;
    b.Chip->anchoredPosition.x = x;
    b.Chip->sizeDelta.x = width[i];
    x += width[i];
    if (b.Height > 0 && b.Text) {
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      float line = plat::MeasureText(b.Samples.front(), style).y / s + 2;
      float h = std::clamp(line, b.Height, b.MaxHeight > 0 ? b.MaxHeight : BarRowMax);
      b.Chip->sizeDelta.y = h;
      b.Chip->anchoredPosition.y = -(BarRowCentre - h / 2);
    }
  }
  if (_feastBg && _feastBox) {
    // The feast bar fills its box but for the box's spare right end, and grows to hold its label.
    float h = 20;
    for (const BarSlot& b : _barSlots) {
      if (b.Chip != _feastBox || !b.Text) continue;
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      h = std::clamp(plat::MeasureText(b.Samples.front(), style).y / s + 2, 20.0f, BarRowMax);
    }
    float w = _feastBox->sizeDelta.x - 18;
    _feastBg->sizeDelta = {w, h};
    _feastBg->anchoredPosition.y = -(FeastCentre - h / 2);
    _feastWidth = w - 4;
    if (_feastFill) _feastFill->sizeDelta = {_feastWidth * _feastRatio, h - 4};
  }
}
