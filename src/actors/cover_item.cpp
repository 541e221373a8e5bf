#include "actors/cover_item.h"

#include <algorithm>
#include <cmath>

#include "actors/play_world.h"
#include "platform/random.h"
#include "platform/time.h"
#include "visuals/viz.h"

using plat::Random;

namespace {
// The share of a step `s` a box may go before it runs into another: `d` is the other box's centre
// less this one's, `reach` their half sizes added. Boxes that already overlap (laid out that way)
// may part but not close in.
float FreeShare(Vec2 d, Vec2 reach, Vec2 s) {
  const bool overlapping = std::fabs(d.x) < reach.x && std::fabs(d.y) < reach.y;
  if (overlapping) return d.x * s.x + d.y * s.y > 0 ? 0.0f : 1.0f;
  float enter = -INFINITY, leave = INFINITY;
  for (int axis = 0; axis < 2; ++axis) {
    const float di = axis == 0 ? d.x : d.y, ri = axis == 0 ? reach.x : reach.y, si = axis == 0 ? s.x : s.y;
    if (si == 0) {
      if (std::fabs(di) >= ri) return 1;  // never level with it on this axis
      continue;
    }
    const float a = (di - ri) / si, b = (di + ri) / si;
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  if (enter >= leave || enter >= 1 || leave <= 0) return 1;
  return std::max(0.0f, enter);
}
}  // namespace

void CoverItem::Setup(std::shared_ptr<CoverSpec> spec, plat::Node* parent, PlayWorld* world) {
  Spec = std::move(spec);
  Size = Spec->Size;
  _world = world;
  plat::Node* self = GetNode();
  self->SetName("Cover_" + Spec->Id);
  self->SetParent(parent);
  self->SetWorldPosition({Spec->Pos.x, Spec->Pos.y, 0});
  const float w = Size.x, h = Size.y;
  _shadow = Viz::Make(self, Art::Glow(), {1.1f * w, 0.3f * h}, 48, Color{0, 0, 0, 0.4f}, "shadow");
  _shadow->GetNode()->SetLocalPosition({3, -0.42f * h, 0});
  _art = Viz::MakeArt(self, Levels::ArtFor(Spec->Type), {w, h}, 50);
}

bool CoverItem::Contains(Vec2 point) const { return CoverSpec::Hides(Pos(), Size, point); }

void CoverItem::PushFrom(Vec2 chefPos, Vec2 chefVel) {
  if (PushCooldown > 0) return;
  Vec2 p = Pos();
  if (plat::Distance(p, chefPos) > 85) return;
  float a = std::atan2(p.y - chefPos.y, p.x - chefPos.x);
  // Blended as directions, not as angles: 3.0 and -3.0 lie close together across the seam at ±π,
  // while their plain weighted sum (-0.6) would shove the cover back through the chef.
  if (chefVel.Length() > 10) {
    Vec2 d = Vec2{std::cos(a), std::sin(a)} * 0.4f + chefVel.Normalized() * 0.6f;
    a = std::atan2(d.y, d.x);
  }
  PushCooldown = 0.45f;
  Velocity = Vec2{std::cos(a), std::sin(a)} * 240;
  const float w = Size.x, h = Size.y;
  for (int i = 0; i < 7; ++i) {
    float px = p.x + Random::Range(-0.35f * w, 0.35f * w);
    float py = p.y + Random::Range(-4.0f, 4.0f) - 0.5f * h;
    float vx = Random::Range(-15.0f, 15.0f) - std::cos(a) * Random::Range(25.0f, 70.0f);
    float vy = Random::Range(-15.0f, 15.0f) - std::sin(a) * Random::Range(25.0f, 70.0f);
    float size = Random::Range(3.0f, 6.0f);
    float life = Random::Range(0.3f, 0.55f);
    if (_world) _world->Fx().Spawn({px, py}, {vx, vy}, size, {0.84f, 0.83f, 0.82f, 1}, life);
  }
  if (_world) _world->Fx().Sound("step", 0.55f, 0.05f);
}

void CoverItem::Tick(float dt) {
  if (PushCooldown > 0) PushCooldown -= dt;
  plat::Node* self = GetNode();
  if (Velocity.SqrLength() > 36) {
    Vec3 w = self->WorldPosition();
    // A sliding cover stops at the edge of another instead of piling onto it.
    const Vec2 step = Velocity * dt;
    float share = 1;
    if (_world)
      for (const CoverItem* other : _world->Covers())
        if (other != this) share = std::min(share, FreeShare(other->Pos() - w.XY(), (Size + other->Size) * 0.5f, step));
    self->SetWorldPosition({w.x + step.x * share, w.y + step.y * share, w.z});
    Velocity = share < 1 ? Vec2{} : Velocity * std::pow(0.05f, dt);
    if (Random::Value() < 0.35f) {
      Vec2 p = Pos();
      float px = p.x + Random::Range(-0.25f * Size.x, 0.25f * Size.x);
      float vx = Random::Range(-12.0f, 12.0f);
      float vy = Random::Range(-12.0f, 12.0f);
      float size = Random::Range(2.0f, 4.0f);
      if (_world) _world->Fx().Spawn({px, p.y - 0.45f * Size.y}, {vx, vy}, size, {0.9f, 0.88f, 0.85f, 0.8f}, 0.22f);
    }
    float t = static_cast<float>(plat::Time::Now());
    _slideAngle = std::sin(26 * t) * std::min(1.0f, Velocity.Length() / 200) * 3;
    _art->GetNode()->SetLocalRotation(_slideAngle);
  } else {
    Velocity = {};
    _art->GetNode()->SetLocalRotation(0);
  }
  Vec2 c = GameConfig::ClampToArena(Pos(), 35);
  self->SetWorldPosition({c.x, c.y, 0});
}
