// The cockroach the player steers: movement, turning, the dash, and its looks.
#pragma once

#include <optional>
#include <vector>

#include "data/game_config.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class PlayWorld;

// How much larger than its own size the roach is drawn, so it stays big enough to follow on a
// small screen (set from the window's size); 1 on an ordinary one.
struct RoachScale {
  float k = 1;
};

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
  void Flatten();             // squashed under the swatter, until the next level
  void SetShown(bool shown);  // hidden while its escape is drawn on its own

  const std::vector<Trail>& Trails() const { return _trails; }
  float Wiggle() const { return _wiggle; }
  plat::SpriteRenderer* Art() const { return _art; }
  plat::SpriteRenderer* Shadow() const { return _shadow; }
  plat::SpriteRenderer* Rim() const { return _rim; }
  plat::SpriteRenderer* Outline() const { return _outline; }
  plat::SpriteRenderer* Halo() const { return _halo; }
  plat::SpriteRenderer* Badge() const { return _badge; }

  // In the open: over the chef's cone, face, marker and swatter, so nothing tints or hides it.
  static constexpr int ShadowOrder = 72;
  static constexpr int RimOrder = 73;  // under the roach: a light edge that lifts it off the wood
  static constexpr int ArtOrder = 74;
  // Hidden: the body under the covers, and where it is shown over everything.
  static constexpr int HiddenRimOrder = 44;
  static constexpr int HiddenArtOrder = 45;
  static constexpr int OutlineOrder = 75;  // the dashed outline over the cover that hides it
  static constexpr int HaloOrder = 76;     // the hiding ring
  static constexpr int BadgeOrder = 77;    // the closed eye

  // Shortest turn from a to b in degrees, in (-180, 180].
  static float SignedAngleDifference(float aDeg, float bDeg);

 private:
  PlayWorld* _world = nullptr;  // the covers, and where the dash's flash and sound go
  plat::SpriteRenderer* _art = nullptr;
  plat::SpriteRenderer* _shadow = nullptr;
  plat::SpriteRenderer* _halo = nullptr;
  plat::SpriteRenderer* _rim = nullptr;
  plat::SpriteRenderer* _outline = nullptr;
  plat::SpriteRenderer* _badge = nullptr;
  float _wiggle = 0;
  float _bob = 0;
  std::vector<Trail> _trails;
};
