/*
 * Carries a decoy along a straight line, bounces it off the arena's edges and makes it pulse, with
 * Life as both countdown and pulse phase.
 */
#include "actors/decoy_roach.h"

#include <cmath>

#include "visuals/viz.h"

void DecoyRoach::Setup(Vec2 pos, Vec2 velocity, float life, plat::Node* parent) {
  plat::Node* self = GetNode();
  self->SetName("Decoy");
  self->SetParent(parent);
  self->SetWorldPosition({pos.x, pos.y, 0});
  Velocity = velocity;
  Life = life;
  _halo = Viz::Make(self, Art::Glow(), {54, 54}, 38, Color{0.96f, 0.62f, 0.04f, 0.55f}, "halo");
  _art = Viz::MakeArt(self, "roach_decoy", {42, 26}, 40, Color{1, 1, 1, 0.85f});
}

void DecoyRoach::Tick(float dt) {
  plat::Node* self = GetNode();
  Vec3 w = self->WorldPosition();
  self->SetWorldPosition({w.x + Velocity.x * dt, w.y + Velocity.y * dt, w.z});
  Life -= dt;
  Vec2 p = Pos();
  const Rect a = GameConfig::Arena;
  bool bounced = false;
  if (p.x < a.x + 20 || p.x > a.x + a.w - 20) {
    Velocity.x = -Velocity.x;
    bounced = true;
  }
  if (p.y < a.y + 20 || p.y > a.y + a.h - 20) {
    Velocity.y = -Velocity.y;
    bounced = true;
  }
  // Without this, a decoy still outside the 20-unit margin after its next step would flip its
  // velocity again and jitter at the edge.
  if (bounced) p = GameConfig::ClampToArena(p, 20);
  self->SetWorldPosition({p.x, p.y, 0});
  self->SetWorldRotation(std::atan2(Velocity.y, Velocity.x) * plat::Rad2Deg);
  // Swings between 0.54 and 0.90 about every 0.45 s, so the halo's alpha runs from 0.27 to 0.45.
  float e = 0.72f + 0.18f * std::sin(14 * Life);
  _art->color = {1, 1, 1, e};
  _halo->color = {0.96f, 0.62f, 0.04f, 0.5f * e};
}
