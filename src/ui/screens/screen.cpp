/*
 * Fades and grows a panel in from one clock, _t, which Show sets to 0 on appearing and to -1 on
 * hiding. Tick advances it and hands the times before and after to TickContent. BuildPanel must
 * come first, and BuildIntro before a shown panel ticks, because Tick writes through _group.
 */
#include "ui/screens/screen.h"

#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

float Screen::EaseOut(float u) {
  // Fast at first, then slowing: 0.5 gives 0.875.
  u = plat::Clamp01(u);
  return 1 - (1 - u) * (1 - u) * (1 - u);
}

void Screen::Scale(plat::RectTransform* rt, float s) { rt->GetNode()->SetLocalScale({s, s, 1}); }

void Screen::BuildPanel(WidgetKit& kit, plat::Node* canvas, const std::string& name, Color dim, Vec2 cardSize,
                        Color /*face*/) {
  _panel = kit.Panel(canvas, name, dim);
  _card = kit.Card(_panel, cardSize.x, cardSize.y);
}

void Screen::BuildIntro() {
  _group = _panel->AddComponent<plat::CanvasGroup>();
  // Starts past the intro, so the first Tick draws it at full alpha.
  if (_panel->ActiveSelf()) _t = IntroSeconds;
}

bool Screen::Show(bool on) {
  // Showing a panel that is already up does not replay its intro.
  const bool appears = on && !_panel->ActiveSelf();
  WidgetKit::SetActive(_panel, on);
  if (!on) _t = -1;
  if (appears) _t = 0;
  return appears;
}

void Screen::Tick(float dt, float cardScale) {
  if (_t < 0 || !_panel->ActiveSelf()) return;
  const float before = _t;
  _t += dt;
  _group->alpha = EaseOut(_t / IntroSeconds);
  Scale(_card, cardScale * IntroScale(_t));
  TickContent(before, _t);
}

float Screen::IntroScale(float t) const { return 0.9f + 0.1f * EaseOut(t / IntroSeconds); }

bool Screen::Animating() const { return _t >= 0 && _t < MotionSeconds(); }
