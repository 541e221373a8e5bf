/*
 * Draws one food as a stack of sprites under its own node and keeps them in step with the points
 * left. Setup builds the sprites, and ResetVisual brings a used food back to its full state. Code
 * that changes Points has to call UpdateVisual, because Tick only animates. A food ends in one of
 * two ways: Consume hides it at once, while SweepAway starts an animation that Tick plays out.
 */
#include "actors/food_item.h"

#include <algorithm>
#include <cmath>

#include "visuals/viz.h"

namespace {
// The alpha is the peak of the glow; TickCue swings it between 0.25 and 0.5.
constexpr Color CueColour{1, 0.88f, 0.45f, 0.5f};
constexpr float TwinkleEvery = 2.6f;  // seconds between twinkles of one food
constexpr float TwinkleLength = 0.55f;

// Below the picture, but never so far below a tall one that the bar floats free of it.
float BarY(float h) { return -std::min(0.62f * h, 0.5f * h + 4); }

// A fixed phase from the food's id: the same food twinkles at the same moments every run.
float PhaseOf(const std::string& id) {
  // The 32-bit FNV-1a hash, which depends on the bytes alone. Unsigned overflow is part of it.
  unsigned hash = 2166136261u;
  for (unsigned char c : id) hash = (hash ^ c) * 16777619u;
  // Spreads foods over one twinkle period: a remainder of 500 gives a phase of 1.3 s.
  return float(hash % 1000) / 1000.0f * TwinkleEvery;
}
}  // namespace

// The spec must not be null. Sorting orders run from the glow at 28 through shadow, picture and
// bar to the sparkle at 33.
void FoodItem::Setup(std::shared_ptr<FoodSpec> spec, plat::Node* parent) {
  Spec = std::move(spec);
  Points = static_cast<float>(Spec->Points);
  plat::Node* self = GetNode();
  self->SetName("Food_" + Spec->Id);
  self->SetParent(parent);
  self->SetWorldPosition({Spec->Pos.x, Spec->Pos.y, 0});
  // The rest point that Tick bobs around, so it is read only after the node has been parented and
  // placed.
  _basePos = self->WorldPosition();
  const float w = Spec->Size.x, h = Spec->Size.y;
  _shadow = Viz::Make(self, Art::Glow(), {1.05f * w, 0.34f * h}, 29, Color{0, 0, 0, 0.42f}, "shadow");
  _shadow->GetNode()->SetLocalPosition({0, -0.36f * h, 0});
  _cue = Viz::Make(self, Art::Single("food_glow"), Vec2{w, h} * 1.5f, 28, CueColour, "food_cue");
  _art = Viz::MakeArt(self, Levels::ArtFor(Spec->Type), {w, h}, 30);
  _barBg = Viz::Make(self, Art::White(), {34, 5}, 31, Color{0.08f, 0.06f, 0.05f, 0.85f}, "bar_bg");
  // A food 20 high puts the bar at -12.4 (0.62 x h), one 60 high at -34 (half the height plus 4).
  _barBg->GetNode()->SetLocalPosition({0, BarY(h), 0});
  _barFill = Viz::Make(self, Art::White(), {32, 3}, 32, Color{0.13f, 0.77f, 0.37f, 1}, "bar_fill");
  _barFill->GetNode()->SetLocalPosition({0, BarY(h), 0});
  _sparkle = Viz::Make(self, Art::Single("food_sparkle"), {0, 0}, 33, Color{1, 0.97f, 0.8f, 0.95f}, "sparkle");
  _sparkle->GetNode()->SetLocalPosition({0.3f * w, 0.28f * h, 0});
  _cueTime = PhaseOf(Spec->Id);
  _barBg->SetEnabled(false);
  _barFill->SetEnabled(false);
}

void FoodItem::ResetVisual() {
  Eaten = false;
  _vanishing = false;
  // Must be negative, since Tick takes zero or more as a sweep in progress.
  _vanishT = -1;
  Points = static_cast<float>(Spec->Points);
  Given = 0;
  _art->SetEnabled(true);
  _shadow->SetEnabled(true);
  _cue->SetEnabled(true);
  _sparkle->SetEnabled(true);
  const float w = Spec->Size.x, h = Spec->Size.y;
  // Undoes the shift, turn, shrinking and fading a sweep leaves behind.
  _art->GetNode()->SetLocalPosition({0, 0, 0});
  _art->GetNode()->SetLocalRotation(0);
  Viz::SetSize(_art, {w, h});
  Viz::SetSize(_shadow, {1.05f * w, 0.34f * h});
  _shadow->color = {0, 0, 0, 0.42f};
  _art->color = {1, 1, 1, 1};
  // Comes last because it reads the Eaten and Points values restored above.
  UpdateVisual();
}

void FoodItem::UpdateVisual() {
  if (Eaten) {
    _barBg->SetEnabled(false);
    _barFill->SetEnabled(false);
    return;
  }
  // The floor of 1 avoids dividing by zero for a food worth nothing.
  float f = plat::Clamp01(Points / std::max(1.0f, static_cast<float>(Spec->Points)));
  bool showBar = f < 0.999f;
  _barBg->SetEnabled(showBar);
  _barFill->SetEnabled(showBar);
  if (showBar) {
    Viz::SetSize(_barFill, {32 * f, 3});
    // Shifting by half the lost width pins the left end: at f = 0.5 the fill is 16 wide, centred
    // on -8, and spans -16 to 0.
    _barFill->GetNode()->SetLocalPosition({-16 * (1 - f), BarY(Spec->Size.y), 0});
    // Blends from green at full to red at empty.
    _barFill->color = {0.94f - 0.81f * f, 0.27f + 0.5f * f, 0.27f + 0.1f * f, 1};
  }
  _art->color.a = 0.6f + 0.4f * f;
}

void FoodItem::Consume() {
  Eaten = true;
  _cue->SetEnabled(false);
  _sparkle->SetEnabled(false);
  _art->SetEnabled(false);
  _shadow->SetEnabled(false);
  _barBg->SetEnabled(false);
  _barFill->SetEnabled(false);
}

// Eaten is set at once, though picture and shadow stay enabled for the animation. A food already
// eaten is left as it is.
void FoodItem::SweepAway() {
  if (Eaten) return;
  Eaten = true;
  _vanishing = true;
  _vanishT = 0;
  _cue->SetEnabled(false);
  _sparkle->SetEnabled(false);
  _barBg->SetEnabled(false);
  _barFill->SetEnabled(false);
}

void FoodItem::Tick(float dt) {
  const float w = Spec->Size.x, h = Spec->Size.y;
  // Tested before Eaten, because a swept food is eaten too and would otherwise never animate.
  if (_vanishT >= 0) {
    // Runs from 0 to 1 in about 0.48 s and stays at 1 until ResetVisual.
    float t = std::min(1.0f, _vanishT + 2.1f * dt);
    _vanishT = t;
    Viz::SetSize(_art, Vec2{w, h} * (1 - 0.65f * t));
    Viz::SetSize(_shadow, Vec2{1.05f * w, 0.34f * h} * (1 - 0.8f * t));
    _art->GetNode()->SetLocalPosition({0, 26 * t, 0});
    _art->GetNode()->SetLocalRotation(30 * t);
    _art->color.a = 1 - t;
    _shadow->color.a = 0.42f * (1 - t);
    if (t >= 1) {
      _vanishing = false;
      _art->SetEnabled(false);
      _shadow->SetEnabled(false);
    }
    return;
  }
  if (Eaten) return;
  _wobble += 2.2f * dt;
  // Offset from the fixed base, so the bob cannot drift. It moves the whole node, and Pos() with
  // it.
  GetNode()->SetWorldPosition(_basePos + Vec3{0, 0.7f * std::sin(_wobble), 0});
  TickCue(dt);
}

void FoodItem::TickCue(float dt) {
  _cueTime += dt;
  _cue->color.a = CueColour.a * (0.75f + 0.25f * std::sin(2.4f * _cueTime));
  // The twinkle grows and shrinks once, turning a little, then rests until the next one.
  const float u = std::fmod(_cueTime, TwinkleEvery) / TwinkleLength;
  // u climbs to about 4.7 before wrapping, so past 1 the sparkle has zero size and its further
  // turning is unseen.
  const float s = u < 1 ? std::sin(u * 3.14159265f) : 0;
  // The peak follows the food's height within limits: 12 for a food 30 high, 21 from 84 up.
  const float size = 15 * s * std::clamp(Spec->Size.y / 60, 0.8f, 1.4f);
  Viz::SetSize(_sparkle, {size, size});
  _sparkle->GetNode()->SetLocalRotation(40 * u);
}
