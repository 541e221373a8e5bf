// A burner left on: a warm pool of light on the counter. The chef's sight in it is his own rule
// (ChefHenri::InLight); this only shows where it falls.
#pragma once

#include <memory>

#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class ChefHenri;

class BurnerLight : public plat::Behaviour {
 public:
  void Setup(const BurnerSpec& spec, plat::Node* parent);
  void Tick(float dt);  // a slow flicker, still under reduced motion
  // Where, in this light, the chef sees past his plain cone: painted in his cone's colour, so what
  // is drawn is what he sees.
  void ShowSight(const ChefHenri* chef);

  Vec2 Pos() const { return GetNode()->WorldPosition().XY(); }
  float Radius() const { return _radius; }
  plat::SpriteRenderer* Pool() const { return _pool; }
  static constexpr int SightSize = 96;                                // texels across the light's disc
  const plat::Texture& SightPixels() const { return *_sightPixels; }  // row 0 at the disc's bottom
  bool SightShown() const { return _sight && _sight->Enabled(); }

 private:
  plat::SpriteRenderer* _pool = nullptr;   // the light on the counter
  plat::SpriteRenderer* _rim = nullptr;    // the edge of the light
  plat::SpriteRenderer* _flame = nullptr;  // the ring of flame at its centre
  plat::SpriteRenderer* _sight = nullptr;  // the chef's longer, wider sight in the light
  std::shared_ptr<plat::Texture> _sightPixels;
  float _radius = 0;
  float _time = 0;
};
