// Something the roach hides behind: blocks the chef's sight, and slides when he shoves it.
#pragma once

#include <memory>

#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class PlayWorld;

class CoverItem : public plat::Behaviour {
 public:
  std::shared_ptr<CoverSpec> Spec;
  Vec2 Size;               // drawing size and base of the hiding box
  Vec2 Velocity;           // sliding speed
  float PushCooldown = 0;  // no new push while positive

  Vec2 Pos() const { return GetNode()->WorldPosition().XY(); }
  void Setup(std::shared_ptr<CoverSpec> spec, plat::Node* parent, PlayWorld* world);
  bool Contains(Vec2 point) const;
  void PushFrom(Vec2 chefPos, Vec2 chefVel);
  void Tick(float dt);

  plat::SpriteRenderer* Art() const { return _art; }

 private:
  plat::SpriteRenderer* _art = nullptr;
  plat::SpriteRenderer* _shadow = nullptr;
  PlayWorld* _world = nullptr;  // the other covers, and where dust and sound go
  float _slideAngle = 0;
};
