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

plat::Image* Picture(plat::RectTransform* rt, const SpritePtr& sprite, Color color) {
  auto* img = rt->GetNode()->AddComponent<plat::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = false;
  return img;
}

void Scale(plat::RectTransform* rt, float s) { rt->GetNode()->SetLocalScale({s, s, 1}); }
}  // namespace

// ---- building --------------------------------------------------------------------------------

void Hud::BuildMotion() {
  for (plat::Node* panel : {_startScreen, _briefing, _pauseMenu, _levelComplete, _victory, _gameOver}) {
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
  if (_startScreen) {
    for (plat::RectTransform* card : _kit->Cards())
      if (card->GetNode()->Parent() == _startScreen) BuildStartLife(card->GetNode());
  }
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

// Steam curling up behind the top of the card, and the chef's eyes peeking over its corner.
void Hud::BuildStartLife(plat::Node* card) {
  plat::RectTransform* root = Stretch(card, "life");
  _life.Root = root->GetNode();
  for (int i = 0; i < 3; ++i) {
    _life.Wisps[i] = Centred(_life.Root, "steam", 250 + 60 * i, 0, 26, 72);
    _life.WispImages[i] = Picture(_life.Wisps[i], Art::Glow(), {1, 0.96f, 0.9f, 0});
  }
  for (int i = 0; i < 2; ++i) {
    plat::RectTransform* eye = Centred(_life.Root, "eye", 522 + 44 * i, 0, 40, 35);
    Picture(eye, Art::Single("chef_eye"), {0.99f, 0.96f, 0.9f, 1});
    _life.Eyes[i] = eye;
    _life.Pupils[i] = Centred(eye->GetNode(), "pupil", 20, 17.5f, 17, 17);
    Picture(_life.Pupils[i], Art::Single("chef_pupil"), {0.13f, 0.09f, 0.07f, 1});
    _life.Lids[i] = Centred(eye->GetNode(), "lid", 20, 0, 42, 0);
    Picture(_life.Lids[i], Art::Single("chef_lid"), Color::White());
    plat::RectTransform* brow = Centred(eye->GetNode(), "brow", 20, -3, 30, 5);
    Picture(brow, Art::Single("chef_brow"), {0.24f, 0.13f, 0.07f, 1});
    brow->GetNode()->SetLocalRotation(i == 0 ? 6.0f : -6.0f);
  }
}

// ---- showing ---------------------------------------------------------------------------------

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
  if (_startScreen && _startScreen->ActiveInHierarchy()) return true;  // its slow life never rests
  for (const Intro& in : _intros) {
    const bool results = in.Panel == _levelComplete || in.Panel == _victory;
    if (in.T >= 0 && in.T < (results ? MotionEnd : IntroSeconds)) return true;
  }
  return false;
}

// ---- per frame -------------------------------------------------------------------------------

void Hud::TickMotion(float dt) {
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
  if (_life.Root && _startScreen && _startScreen->ActiveInHierarchy()) TickStartLife(dt);
}

void Hud::TickStartLife(float dt) {
  // This slow drift looks the same stepped 30 times a second, and every frame in between then
  // repeats the last one, which is neither drawn nor shown: half the work on a card left open.
  constexpr float Step = 1.0f / 30;
  _life.Unshown += dt;
  if (_life.Posed && _life.Unshown < Step - 1e-4f) return;  // a frame of 1/60 s twice makes a step
  _life.Posed = true;
  _life.T += _life.Unshown;
  _life.Unshown = 0;
  const float t = _life.T;
  // Each wisp rises and fades over its own 3.3 s, a third of a cycle behind the one before.
  for (int i = 0; i < 3; ++i) {
    const float u = std::fmod(t / 3.3f + i / 3.0f, 1.0f);
    const float x = 250 + 60 * i + 7 * std::sin(2 * Pi * u + i);
    _life.Wisps[i]->anchoredPosition = {x, 6 + 70 * u};
    _life.WispImages[i]->color.a = 0.28f * std::sin(Pi * u);
    Scale(_life.Wisps[i], 0.7f + 0.6f * u);
  }
  // The eyes glance slowly from side to side and blink now and then.
  const float gx = 5 * std::sin(0.7f * t), gy = 1.5f + 2 * std::sin(0.43f * t);
  const float blink = std::fmod(t, 3.7f);
  const float shut = blink < 0.16f ? 1 - std::fabs(2 * blink / 0.16f - 1) : 0;
  for (int i = 0; i < 2; ++i) {
    _life.Pupils[i]->anchoredPosition = {20 + gx, -(17.5f + gy)};
    _life.Lids[i]->sizeDelta = {42, 35 * shut};
    _life.Lids[i]->anchoredPosition = {20, -17.5f * shut};
  }
}
