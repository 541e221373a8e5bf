// What an actor may ask of the level it plays in, and where its sounds and particles go. The
// level's rules implement both; an actor never sees the controller.
#pragma once

#include <span>
#include <string_view>

#include "platform/math.h"

using plat::Color;
using plat::Vec2;

class CoverItem;
class DecoyRoach;
class PlayerRoach;

// Sounds and particles an actor makes as it acts: shown by the game, dropped by a rules test.
class PlayFx {
 public:
  virtual void Sound(std::string_view key, float volume, float jitter) = 0;
  virtual void Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life) = 0;
  virtual void Burst(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size) = 0;

 protected:
  ~PlayFx() = default;
};

class PlayWorld {
 public:
  // Read-only views of the level's roach (never null once a level is laid out), decoys and covers.
  virtual const PlayerRoach* Roach() const = 0;
  virtual std::span<const DecoyRoach* const> Decoys() const = 0;
  virtual std::span<const CoverItem* const> Covers() const = 0;

  virtual bool BlocksSight(Vec2 from, Vec2 to) const = 0;  // a cover lies on the line
  virtual void CountDetection() = 0;                       // the roach was seen for long enough
  virtual void StartSwat(Vec2 target, float telegraphTime) = 0;
  virtual bool SwatPending() const = 0;  // a swat warning is on the counter
  virtual PlayFx& Fx() = 0;

 protected:
  ~PlayWorld() = default;
};
