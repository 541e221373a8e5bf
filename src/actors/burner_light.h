// A burner left on: a warm pool of light on the counter. The chef's sight in it is his own rule
// (ChefHenri::InLight); this only shows where it falls.
#pragma once

#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class BurnerLight : public plat::Behaviour {
 public:
  void Setup(const BurnerSpec& spec, plat::Node* parent);
  void Tick(float dt);  // a slow flicker, still under reduced motion

  Vec2 Pos() const { return GetNode()->WorldPosition().XY(); }
  float Radius() const { return _radius; }
  plat::SpriteRenderer* Pool() const { return _pool; }

 private:
  plat::SpriteRenderer* _pool = nullptr;   // the light on the counter
  plat::SpriteRenderer* _rim = nullptr;    // the edge of the light
  plat::SpriteRenderer* _flame = nullptr;  // the ring of flame at its centre
  float _radius = 0;
  float _time = 0;
};
