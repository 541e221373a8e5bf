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

}  // namespace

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
  _topBar.Dock(left, right, top);
  _notices.Dock(left, top);
  _topBar.Layout(_fit, _font);

  _touch.Dock(f);
  for (plat::RectTransform* card : _kit->Cards()) {
    float s = f.CardScale(card->sizeDelta) / f.Scale;
    card->GetNode()->SetLocalScale({s, s, 1});
  }
  _turn.SetShown(f.Upright);
  RefreshTurnNote();
}
