// A ghost decoy: runs straight, bounces off the counter's edges, pulses and expires.
#pragma once

#include "data/game_config.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class DecoyRoach : public plat::Behaviour {
 public:
  Vec2 Velocity;   // constant but for bounces
  float Life = 0;  // seconds left

  Vec2 Pos() const { return GetNode()->WorldPosition().XY(); }
  bool Expired() const { return Life <= 0; }

  void Setup(Vec2 pos, Vec2 velocity, float life, plat::Node* parent);
  void Tick(float dt);

  plat::SpriteRenderer* Art() const { return _art; }

 private:
  plat::SpriteRenderer* _art = nullptr;
  plat::SpriteRenderer* _halo = nullptr;
};
