// Crumb particles (pooled, never destroyed) and camera shake.
#pragma once

#include <vector>

#include "data/game_config.h"
#include "platform/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "visuals/art.h"

struct Crumb {
  plat::Handle<plat::SpriteRenderer> Sr;  // the crumb's node, owned by the pool
  Vec2 Vel;                               // units per second
  float Life = 0;                         // seconds left
  float MaxLife = 0;                      // life at spawn; opacity is Life / MaxLife
  bool Alive = false;                     // dead records are reused
};

// A picture that grows or shrinks, drifts and fades on its own clock: impacts, squashes, rising
// points. Pooled like the crumbs.
struct Flourish {
  plat::Handle<plat::SpriteRenderer> Sr;
  Vec2 From, To;      // world size at the start and at the end
  Vec2 Pos, Drift;    // where it starts, and how far it moves over its life
  float Spin = 0;     // degrees turned over its life
  float Age = 0;      // seconds since it began; negative while it waits to begin
  float Life = 0;     // seconds it lasts once begun
  float Hold = 0.4f;  // share of its life at full strength before it fades
  float Alpha = 1;
  bool Alive = false;
};

class Effects : public plat::Behaviour {
 public:
  void Init(plat::Node* root, plat::Camera* cam);
  void Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life);
  void Burst(Vec2 pos, Color color, int count, float speedMin = 40, float speedMax = 120, float size = 3);
  // A burst drawn from the effects' own chance, which play never sees: adding one changes nothing
  // of how a level goes. Reduced motion makes it fewer and slower.
  void Scatter(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size);
  struct FlourishSpec {
    Vec2 from, to;
    Vec2 drift{};
    float life = 0.4f, hold = 0.4f, delay = 0, spin = 0, angle = 0;
    int order = 76;
    bool onCounter = false;  // cut to the counter, as anything lying on it
  };
  void Flourish(const SpritePtr& sprite, Vec2 pos, Color color, const FlourishSpec& spec);
  // "+N" rising from pos and fading.
  void ShowPoints(Vec2 pos, int points, Color color);
  // Makes dead crumbs until the pool holds n, so bursts in play make no nodes.
  void Prewarm(size_t n);
  void Shake(float amount);      // the strongest request wins; requests do not add up
  void UpdateEffects(float dt);  // once per frame, in every game state

  const std::vector<Crumb>& Crumbs() const { return _crumbs; }
  const std::vector<::Flourish>& Flourishes() const { return _flourishes; }
  float ShakeAmount() const { return _shake; }
  static constexpr size_t CrumbsReserved = 96;  // more than the busiest moment has alive

 private:
  plat::Node* _root = nullptr;
  std::vector<Crumb> _crumbs;
  std::vector<::Flourish> _flourishes;
  uint32_t _chance = 0x9e3779b9u;  // the effects' own stream
  float OwnRange(float lo, float hi);
  void TickFlourishes(float dt);
  plat::Camera* _cam = nullptr;
  float _shake = 0;
  Vec3 _camBase;
};
