// Motion between screens, all on unscaled time: cards fade and grow in, result stars pop in one by
// one with a chime, scores count up, and the start card has slow life (steam, the chef's eyes).
#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"
#include "visuals/art.h"

namespace {
constexpr float Pi = 3.14159265f;
constexpr float PopFirst = 0.3f;  // the first star pops this long after its card appears
constexpr float PopGap = 0.2f;    // then one every this long
constexpr float PopLength = 0.3f;
constexpr float CountFrom = 0.3f, CountTo = 1.0f;  // the score counts up between these times
constexpr float MotionEnd = 1.0f;                  // by then every result card stands still

float EaseOut(float u) {
  u = plat::Clamp01(u);
  return 1 - (1 - u) * (1 - u) * (1 - u);
}

void Scale(plat::RectTransform* rt, float s) { rt->GetNode()->SetLocalScale({s, s, 1}); }
}  // namespace

// ---- building --------------------------------------------------------------------------------

void Hud::BuildMotion() {
  _start.BuildIntro();
  _briefing.BuildIntro();
  _pause.BuildIntro();
  _complete.BuildIntro();
  _victory.BuildIntro();
  for (plat::Node* panel : {_gameOver}) {
    if (!panel) continue;
    Intro in;
    in.Panel = panel;
    for (plat::RectTransform* card : _kit->Cards())
      if (card->GetNode()->Parent() == panel) in.Card = card;
    in.Group = panel->AddComponent<plat::CanvasGroup>();
    _intros.push_back(in);
  }
  _complete.BuildStars(*_kit);
  _victory.BuildStars(*_kit);
  _start.BuildLife();
  for (Intro& in : _intros)
    if (in.Panel->ActiveSelf()) in.T = IntroSeconds;  // shown before any motion existed: stands still
}

// ---- showing ---------------------------------------------------------------------------------

void Hud::ShowScreen(Screen& screen, bool on) {
  if (screen.Show(on)) TickMotion(0);  // its first frame already shows it faded and small
}

void Hud::ShowPanel(plat::Node* panel, bool on) {
  if (!panel) return;
  const bool appears = on && !panel->ActiveSelf();
  SetActive(panel, on);
  for (Intro& in : _intros) {
    if (in.Panel != panel) continue;
    if (!on) in.T = -1;
    if (appears) {
      in.T = 0;
      TickMotion(0);  // its first frame already shows it faded and small
    }
  }
}

float Hud::CardFitScale(const plat::RectTransform* card) const {
  return _fitted ? _fit.CardScale(card->sizeDelta) / _fit.Scale : 1.0f;
}

bool Hud::Animating() const {
  for (const Screen* s : std::initializer_list<const Screen*>{&_start, &_briefing, &_pause, &_complete, &_victory})
    if (s->Animating()) return true;
  for (const Intro& in : _intros)
    if (in.T >= 0 && in.T < IntroSeconds) return true;
  return false;
}

// ---- per frame -------------------------------------------------------------------------------

void Hud::TickMotion(float dt) {
  for (Screen* s : std::initializer_list<Screen*>{&_start, &_briefing, &_pause, &_complete, &_victory})
    s->Tick(dt, CardFitScale(s->Card()));
  for (Intro& in : _intros) {
    if (in.T < 0 || !in.Panel->ActiveSelf()) continue;
    in.T += dt;
    const float k = EaseOut(in.T / IntroSeconds);
    in.Group->alpha = k;
    if (in.Card) Scale(in.Card, CardFitScale(in.Card) * (0.9f + 0.1f * k));
  }
  _start.TickLife(dt);
}
