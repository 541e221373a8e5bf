#include "actors/burner_light.h"

#include <algorithm>
#include <cmath>

#include "actors/chef_henri.h"
#include "data/settings.h"
#include "platform/render/texture.h"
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
  // Over the cone it extends (the same order), under the actors.
  _sightPixels = plat::Texture::FromPixels(SightSize, SightSize,
                                           std::vector<plat::Rgba8>(size_t(SightSize) * SightSize), "burner_sight");
  auto sprite =
      plat::Sprite::Create(_sightPixels, {0, 0, float(SightSize), float(SightSize)}, {0.5f, 0.5f}, 1, "burner_sight");
  _sight = Viz::Make(self, sprite, Vec2{2, 2} * spec.Radius, 55, std::nullopt, "burner_sight");
  _sight->clip = GameConfig::Counter;
  _sight->SetEnabled(false);
}

void BurnerLight::ShowSight(const ChefHenri* chef) {
  if (!_sight) return;
  const Vec2 centre = Pos();
  const float plainHalf = GameConfig::ConeFov * 0.5f, litHalf = plainHalf * GameConfig::BurnerConeWiden;
  const float plainReach = GameConfig::ConeRange, litReach = plainReach * GameConfig::BurnerReach;
  bool any = false;
  if (chef && plat::Distance(chef->Pos, centre) <= litReach + _radius) {
    std::vector<plat::Rgba8>& px = _sightPixels->Pixels();
    const float step = 2 * _radius / SightSize;
    // How far inside an edge a texel's centre lies, in texels, as its share of ink: the edges
    // fall where the chef's own test puts them, softened over one texel.
    auto inside = [step](float margin) { return std::clamp(0.5f + margin / step, 0.0f, 1.0f); };
    // Row 0 is the bottom row, as the world's y runs up.
    for (int y = 0; y < SightSize; ++y)
      for (int x = 0; x < SightSize; ++x) {
        const Vec2 p{centre.x - _radius + (float(x) + 0.5f) * step, centre.y - _radius + (float(y) + 0.5f) * step};
        const Vec2 d = p - chef->Pos;
        const float dist = std::sqrt(plat::Dot(d, d));
        const float off = std::fabs(std::remainder(std::atan2(d.y, d.x) - chef->ConeAngle, 2 * plat::Pi));
        const float lit = std::min((litHalf - off) * dist, litReach - dist);
        const float plain = std::min((plainHalf - off) * dist, plainReach - dist);
        const float k = inside(lit) * (1 - inside(plain)) * inside(_radius - plat::Distance(p, centre));
        px[size_t(y) * SightSize + x] = {255, 255, 255, uint8_t(std::lround(255 * k))};
        any = any || k > 0;
      }
    _sightPixels->Apply();
  }
  _sight->SetEnabled(any);
  if (any) _sight->color = chef->ConeColour();
}

void BurnerLight::Tick(float dt) {
  if (Settings::Current().reducedMotion) return;
  _time += dt;
  _pool->color = PoolColour.WithAlpha(PoolColour.a * (0.9f + 0.1f * std::sin(7.3f * _time) * std::sin(2.1f * _time)));
  _flame->GetNode()->SetLocalScale({1 + 0.06f * std::sin(11 * _time), 1 + 0.06f * std::sin(11 * _time), 1});
}
