// One piece of food: points left, the eaten-down bar, the idle bob and the swept-away animation.
#pragma once

#include <memory>

#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class FoodItem : public plat::Behaviour {
 public:
  std::shared_ptr<FoodSpec> Spec;  // the placement; its Points is the full value
  float Points = 0;                // points still on this food
  float Given = 0;                 // points this food has given to the level's total
  bool Eaten = false;              // used up or swept away

  bool Vanishing() const { return _vanishing; }
  Vec2 Pos() const { return GetNode()->WorldPosition().XY(); }

  void Setup(std::shared_ptr<FoodSpec> spec, plat::Node* parent);
  void ResetVisual();
  void UpdateVisual();
  void Consume();
  void SweepAway();
  void Tick(float dt);

  plat::SpriteRenderer* Art() const { return _art; }
  plat::SpriteRenderer* Shadow() const { return _shadow; }
  plat::SpriteRenderer* BarFill() const { return _barFill; }

 private:
  void TickCue(float dt);
  bool _vanishing = false;
  plat::SpriteRenderer* _art = nullptr;
  plat::SpriteRenderer* _shadow = nullptr;
  plat::SpriteRenderer* _barBg = nullptr;
  plat::SpriteRenderer* _barFill = nullptr;
  plat::SpriteRenderer* _cue = nullptr;      // warm glow round food, which covers never have
  plat::SpriteRenderer* _sparkle = nullptr;  // a twinkle that comes and goes on the food
  float _cueTime = 0;                        // clock of both, offset per food so they never pulse together
  float _wobble = 0;
  float _vanishT = -1;
  Vec3 _basePos;
};
