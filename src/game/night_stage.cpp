/*
 * Lights the kitchen with a fixed set of sprites. Build makes them once, Show copies one row of
 * the looks table into them, and Update animates the lamps' alpha and the steam every frame. Build
 * must run first, because the other two use the sprites without a null check. Each Lamp keeps its
 * resting alpha, since Update overwrites the one in the sprite.
 */
#include "game/night_stage.h"

#include <cmath>

#include "actors/cover_item.h"
#include "data/settings.h"
#include "platform/time.h"
#include "visuals/viz.h"

namespace {
struct LightSpec {
  Vec2 pos, size;
  float angle;  // degrees
  Color color;  // its alpha is the light's strength
  float flicker;
};

struct LookSpec {
  std::string_view name;
  Color grade;
  LightSpec lights[NightStage::LightCount];
  bool candle;
};

// Places in the backdrop: the window's moon, its sill, the hood's lamp, the hob's burner.
constexpr Vec2 Moon{245, 620}, Window{170, 568}, Sill{110, 510}, HoodLamp{662, 470}, Burner{662, 242};

// None of these is near the food's warm glow in hue where it matters: the counter stays wood.
constexpr LookSpec Looks[] = {
    {"moon",
     {0.10f, 0.16f, 0.4f, 0.26f},
     {{Moon, {150, 150}, 0, {0.78f, 0.88f, 1, 0.45f}, 0},
      {{330, 320}, {640, 190}, -48, {0.70f, 0.82f, 1, 0.12f}, 0},
      {Window, {330, 230}, 0, {0.55f, 0.68f, 1, 0.12f}, 0}},
     false},
    {"stove",
     {0.45f, 0.14f, 0.02f, 0.22f},
     {{Burner, {760, 620}, 0, {1, 0.5f, 0.12f, 0.34f}, 0.25f},
      {Burner, {380, 420}, 0, {1, 0.68f, 0.28f, 0.3f}, 0.35f},
      {HoodLamp, {420, 180}, 0, {1, 0.60f, 0.25f, 0.08f}, 0}},
     false},
    {"lamp",
     {0.36f, 0.26f, 0.06f, 0.16f},
     {{HoodLamp, {760, 420}, 0, {1, 0.90f, 0.62f, 0.34f}, 0},
      {{662, 528}, {300, 46}, 0, {1, 0.95f, 0.75f, 0.5f}, 0},
      {{662, 300}, {520, 260}, 0, {1, 0.88f, 0.6f, 0.1f}, 0}},
     false},
    {"fridge",
     {0.04f, 0.12f, 0.2f, 0.26f},
     {{{1280, 230}, {760, 560}, 0, {0.80f, 0.94f, 1, 0.2f}, 0.04f},
      {{1270, 230}, {220, 430}, 0, {0.92f, 0.98f, 1, 0.26f}, 0.04f},
      {Window, {300, 210}, 0, {0.5f, 0.6f, 0.9f, 0.08f}, 0}},
     false},
    {"candle",
     {0.14f, 0.06f, 0.02f, 0.38f},
     {{{110, 530}, {640, 560}, 0, {1, 0.66f, 0.3f, 0.22f}, 0.3f},
      {{110, 534}, {90, 110}, 0, {1, 0.86f, 0.5f, 0.7f}, 0.4f},
      {{300, 330}, {700, 360}, 0, {1, 0.62f, 0.3f, 0.07f}, 0.3f}},
     true},
    {"dawn",
     {0.98f, 0.62f, 0.48f, 0.1f},
     {{Window, {400, 290}, 0, {1, 0.74f, 0.6f, 0.3f}, 0},
      {{380, 330}, {760, 220}, -42, {1, 0.84f, 0.6f, 0.16f}, 0},
      {{900, 600}, {700, 300}, 0, {1, 0.8f, 0.7f, 0.08f}, 0}},
     false},
};

// The first row is the fallback for an unknown name, so the order of the table matters.
const LookSpec& SpecOf(std::string_view name) {
  for (const LookSpec& l : Looks)
    if (l.name == name) return l;
  return Looks[0];
}

// A flicker from a few slow waves, so a flame never repeats a pattern the eye can follow.
float Flicker(float t, int seed) {
  // The seed shifts the phases, so lamps with different indexes do not pulse together. The weights
  // add up to 1, which keeps the result within -1..1.
  const float s = float(seed);
  return 0.5f * std::sin(7.3f * t + s) + 0.3f * std::sin(12.9f * t + 2 * s) + 0.2f * std::sin(23.1f * t + 3 * s);
}
}  // namespace

// Keeps the pointer to the covers rather than a copy, so the list must outlive its use here, and
// later changes to it are seen.
void NightStage::Build(Vec2 reach, const std::vector<CoverItem*>* covers) {
  plat::Node* self = GetNode();
  _covers = covers;
  _grade = Viz::Make(self, Art::White(), reach, 11, Color{0, 0, 0, 0}, "grade");
  _grade->GetNode()->SetWorldPosition({640, 360, 0});
  // Size and colour are placeholders that Show replaces at the end of Build.
  for (int i = 0; i < LightCount; ++i) _lamps[i].sr = Viz::Make(self, Art::Glow(), {1, 1}, 13, std::nullopt, "light");
  _candle = Viz::MakeArt(self, "dress_candle", {40, 64}, 13);
  _candle->GetNode()->SetWorldPosition(Vec3(Sill));
  for (auto*& s : _steam) s = Viz::Make(self, Art::Glow(), {40, 40}, 54, Color{1, 1, 1, 0}, "steam");
  Show("moon");
}

void NightStage::Show(std::string_view look) {
  const LookSpec& spec = SpecOf(look);
  // Takes the name of the row found, so after an unknown name Look() returns "moon".
  _look = spec.name;
  _grade->color = spec.grade;
  for (int i = 0; i < LightCount; ++i) {
    const LightSpec& l = spec.lights[i];
    Lamp& lamp = _lamps[i];
    lamp.alpha = l.color.a;
    lamp.flicker = l.flicker;
    lamp.sr->color = l.color;
    Viz::SetSize(lamp.sr, l.size);
    lamp.sr->GetNode()->SetWorldPosition(Vec3(l.pos));
    lamp.sr->GetNode()->SetWorldRotation(l.angle);
  }
  _candle->SetEnabled(spec.candle);
}

void NightStage::Update() {
  // Read every frame, so a changed setting takes effect at once.
  const bool calm = Settings::Current().reducedMotion;
  _clock += plat::Time::DeltaTime();
  const float t = _clock;
  for (int i = 0; i < LightCount; ++i) {
    Lamp& l = _lamps[i];
    // For a lamp of alpha 0.34 and flicker 0.25, the alpha stays within 0.255..0.425; reduced
    // motion cuts the share to 0.075.
    const float f = calm ? 0.3f * l.flicker : l.flicker;
    l.sr->color.a = l.alpha * (1 + f * Flicker(t, i));
  }

  // Steam off the wok wherever it has been shoved: wisps rise, widen, sway and fade in turn.
  const CoverItem* wok = nullptr;
  // The loop does not stop at a match, so the last active wok in the list is the one that steams.
  if (_covers)
    for (const CoverItem* c : *_covers)
      if (c->Spec && c->Spec->Type == CoverType::StoveWok && c->GetNode()->ActiveInHierarchy()) wok = c;
  constexpr float Period = 2.6f;
  for (int i = 0; i < SteamCount; ++i) {
    plat::SpriteRenderer* s = _steam[i];
    s->SetEnabled(wok != nullptr);
    if (!wok) continue;
    // Spreads the wisps evenly over the period: at t = 0, wisp 3 of 6 is halfway through its life.
    const float u = std::fmod(t + Period * float(i) / SteamCount, Period) / Period;  // 0..1 of its life
    const float sway = (calm ? 4.0f : 10.0f) * std::sin(2.1f * t + 1.7f * float(i));
    // i % 3 - 1 sets three columns at -18, 0 and 18. Multiplying the sway by u holds a wisp steady
    // at its base and lets it swing wider as it climbs from 50 to 160 above the wok.
    const Vec2 at = wok->Pos() + Vec2{float(i % 3 - 1) * 18 + sway * u, 50 + 110 * u};
    s->GetNode()->SetWorldPosition({at.x, at.y, 0});
    Viz::SetSize(s, Vec2{34, 40} * (1 + 1.3f * u));
    // The sine is zero at both ends of a life, which hides the jump from the top back to the wok.
    s->color.a = 0.2f * std::sin(3.14159265f * u);
  }
}
