// Crumb particles (pooled, never destroyed) and camera shake.
#pragma once

#include <vector>

#include "data/game_config.h"
#include "platform/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

struct Crumb {
  plat::Handle<plat::SpriteRenderer> Sr;  // the crumb's node, owned by the pool
  Vec2 Vel;                               // units per second
  float Life = 0;                         // seconds left
  float MaxLife = 0;                      // life at spawn; opacity is Life / MaxLife
  bool Alive = false;                     // dead records are reused
};

class Effects : public plat::Behaviour {
 public:
  void Init(plat::Node* root, plat::Camera* cam);
  void Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life);
  void Burst(Vec2 pos, Color color, int count, float speedMin = 40, float speedMax = 120, float size = 3);
  // Makes dead crumbs until the pool holds n, so bursts in play make no nodes.
  void Prewarm(size_t n);
  void Shake(float amount);      // the strongest request wins; requests do not add up
  void UpdateEffects(float dt);  // once per frame, in every game state

  const std::vector<Crumb>& Crumbs() const { return _crumbs; }
  float ShakeAmount() const { return _shake; }
  static constexpr size_t CrumbsReserved = 96;  // more than the busiest moment has alive

 private:
  plat::Node* _root = nullptr;
  std::vector<Crumb> _crumbs;
  plat::Camera* _cam = nullptr;
  float _shake = 0;
  Vec3 _camBase;
};
