#include "actors/burner_light.h"

#include <cmath>

#include "data/settings.h"
#include "visuals/viz.h"

namespace {
constexpr Color PoolColour{1, 0.62f, 0.22f, 0.5f};
constexpr Color RimColour{1, 0.7f, 0.3f, 0.22f};
constexpr Color FlameColour{0.45f, 0.7f, 1, 0.85f};
}  // namespace

void BurnerLight::Setup(const BurnerSpec& spec, plat::Node* parent) {
  plat::Node* self = GetNode();
  self->SetName("Burner");
  self->SetParent(parent);
  self->SetWorldPosition({spec.Pos.x, spec.Pos.y, 0});
  _radius = spec.Radius;
  // Under the food and covers, over the counter; the glow fades out at its rim, as the rule does.
  _pool = Viz::Make(self, Art::Glow(), Vec2{2, 2} * (spec.Radius * 1.15f), 13, PoolColour, "burner_pool");
  _pool->clip = GameConfig::Counter;
  // Where the light, and the chef's longer sight, ends.
  _rim = Viz::Make(self, Art::Ring(), Vec2{2, 2} * spec.Radius, 13, RimColour, "burner_rim");
  _rim->clip = GameConfig::Counter;
  _flame = Viz::Make(self, Art::Ring(), {34, 34}, 14, FlameColour, "burner_flame");
}

void BurnerLight::Tick(float dt) {
  if (Settings::Current().reducedMotion) return;
  _time += dt;
  _pool->color = PoolColour.WithAlpha(PoolColour.a * (0.9f + 0.1f * std::sin(7.3f * _time) * std::sin(2.1f * _time)));
  _flame->GetNode()->SetLocalScale({1 + 0.06f * std::sin(11 * _time), 1 + 0.06f * std::sin(11 * _time), 1});
}
