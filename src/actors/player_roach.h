// The cockroach the player steers: movement, turning, the dash, and its looks.
#pragma once

#include <optional>
#include <vector>

#include "data/game_config.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class PlayWorld;

class PlayerRoach : public plat::Behaviour {
 public:
  // One dash after-image.
  struct Trail {
    plat::Handle<plat::SpriteRenderer> Sr;  // its node; destroyed when faded or at reset
    float Alpha = 0;                        // drawn opacity is 0.6 x Alpha
  };

  Vec2 Pos;                 // world position: the truth for every rule
  Vec2 Velocity;            // units per second of the last tick
  float Angle = 0;          // facing, radians, counter-clockwise from +x, not wrapped
  float DashCooldown = 0;   // seconds until the next dash
  float DecoyCooldown = 0;  // seconds until the next decoy drop
  bool IsHiding = false;    // written by the rules each tick
  bool IsEating = false;    // written by the rules' eating step
  bool Alive = true;

  void Setup(plat::Node* parent, PlayWorld* world);
  void ResetTo(Vec2 pos);
  void Tick(float dt, Vec2 move);
  bool TryDash();
  void ApplyVisuals(float dt);

  const std::vector<Trail>& Trails() const { return _trails; }
  float Wiggle() const { return _wiggle; }
  plat::SpriteRenderer* Art() const { return _art; }
  plat::SpriteRenderer* Shadow() const { return _shadow; }
  plat::SpriteRenderer* Rim() const { return _rim; }
  plat::SpriteRenderer* Outline() const { return _outline; }

  static constexpr int RimOrder = 44;      // under the roach: a light edge that lifts it off the wood
  static constexpr int OutlineOrder = 51;  // over the covers, cut to the one that hides the roach
  static constexpr int HaloOrder = 52;     // the hiding ring, over the covers too

  // Shortest turn from a to b in degrees, in (-180, 180].
  static float SignedAngleDifference(float aDeg, float bDeg);

 private:
  // The drawn rectangle of the cover that overlaps the roach most, if any does.
  std::optional<Rect> CoverOver() const;

 private:
  PlayWorld* _world = nullptr;  // the covers, and where the dash's flash and sound go
  plat::SpriteRenderer* _art = nullptr;
  plat::SpriteRenderer* _shadow = nullptr;
  plat::SpriteRenderer* _halo = nullptr;
  plat::SpriteRenderer* _rim = nullptr;
  plat::SpriteRenderer* _outline = nullptr;
  float _wiggle = 0;
  float _bob = 0;
  std::vector<Trail> _trails;
};
