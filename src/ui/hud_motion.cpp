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

// Grows past full size and settles back.
float EaseOutBack(float u) {
  u = plat::Clamp01(u);
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(u - 1, 3.0f) + c1 * std::pow(u - 1, 2.0f);
}

// An element of the given size whose centre sits at (cx, cy) from its parent's top-left corner (y
// down), so it scales about its centre.
plat::RectTransform* Centred(plat::Node* parent, const std::string& name, float cx, float cy, float w, float h) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {cx, -cy};
  rt->sizeDelta = {w, h};
  return rt;
}

void Scale(plat::RectTransform* rt, float s) { rt->GetNode()->SetLocalScale({s, s, 1}); }
}  // namespace

// ---- building --------------------------------------------------------------------------------

void Hud::BuildMotion() {
  _start.BuildIntro();
  _briefing.BuildIntro();
  _pause.BuildIntro();
  for (plat::Node* panel : {_levelComplete, _victory, _gameOver}) {
    if (!panel) continue;
    Intro in;
    in.Panel = panel;
    for (plat::RectTransform* card : _kit->Cards())
      if (card->GetNode()->Parent() == panel) in.Card = card;
    in.Group = panel->AddComponent<plat::CanvasGroup>();
    _intros.push_back(in);
  }
  auto cardOf = [](plat::Label* l) { return l ? l->GetNode()->Parent() : nullptr; };
  if (_completeStars) BuildStarRow(_completeRow, cardOf(_completeStars), 560, 78, 60, 46);
  if (_victoryStars) BuildStarRow(_victoryRow, cardOf(_victoryStars), 600, 80, 62, 48);
  _completeRow.Whole = _completeStars;
  _victoryRow.Whole = _victoryStars;
  _completeCount = {_completeScore, "得分 +", 0};
  _victoryCount = {_victoryScore, "总分  ", 0};
  for (plat::Label* whole : {_completeStars, _victoryStars})
    if (whole) whole->color.a = 0;  // the three stars below draw the row
  _start.BuildLife();
  for (Intro& in : _intros)
    if (in.Panel->ActiveSelf()) in.T = IntroSeconds;  // shown before any motion existed: stands still
}

void Hud::BuildStarRow(StarRow& row, plat::Node* card, float width, float y, float h, float size) {
  const float spacing = 1.3f * size;
  for (int i = 0; i < 3; ++i) {
    plat::RectTransform* rt = Centred(card, "star", width / 2 + (i - 1) * spacing, y + h / 2, 1.4f * size, h);
    row.Stars[i] =
        Label(rt->GetNode(), "★", size, {1, 0.85f, 0.2f, 1}, 0, 0, 1.4f * size, h, plat::TextAlign::MiddleCenter, true);
  }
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
  if (_start.Animating() || _briefing.Animating() || _pause.Animating()) return true;
  for (const Intro& in : _intros) {
    const bool results = in.Panel == _levelComplete || in.Panel == _victory;
    if (in.T >= 0 && in.T < (results ? MotionEnd : IntroSeconds)) return true;
  }
  return false;
}

// ---- per frame -------------------------------------------------------------------------------

void Hud::TickMotion(float dt) {
  _start.Tick(dt, CardFitScale(_start.Card()));
  _briefing.Tick(dt, CardFitScale(_briefing.Card()));
  _pause.Tick(dt, CardFitScale(_pause.Card()));
  for (Intro& in : _intros) {
    if (in.T < 0 || !in.Panel->ActiveSelf()) continue;
    const float before = in.T;
    in.T += dt;
    const float k = EaseOut(in.T / IntroSeconds);
    in.Group->alpha = k;
    if (in.Card) Scale(in.Card, CardFitScale(in.Card) * (0.9f + 0.1f * k));

    StarRow* row = in.Panel == _levelComplete ? &_completeRow : in.Panel == _victory ? &_victoryRow : nullptr;
    Count* count = in.Panel == _levelComplete ? &_completeCount : in.Panel == _victory ? &_victoryCount : nullptr;
    if (row) {
      for (int i = 0; i < 3; ++i) {
        if (!row->Stars[i]) continue;
        const bool earned = i < row->Earned;
        row->Stars[i]->SetText(earned ? "★" : "☆");
        const float start = PopFirst + PopGap * i;
        auto* rt = row->Stars[i]->GetNode()->Parent()->GetComponent<plat::RectTransform>();
        Scale(rt, earned ? EaseOutBack((in.T - start) / PopLength) : 1.0f);
        if (earned && before < start && in.T >= start && Sfx::Instance) Sfx::Instance->Play("coin", 0.6f, 0);
      }
    }
    if (count && count->Text && before < CountTo) {  // once counted, the text stands: no new strings
      const float u = EaseOut((in.T - CountFrom) / (CountTo - CountFrom));
      count->Text->SetText(count->Prefix + std::to_string(int(std::lround(count->Target * u))));
    }
  }
  _start.TickLife(dt);
}
