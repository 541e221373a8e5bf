// Chef Henri: his mind (patrol, sight, suspicion, search, pursuit, swats) and his face.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class GameManager;

enum class ChefState : int32_t { Unaware = 0, Suspicious = 1, Searching = 2, Pursuit = 3 };

class ChefHenri : public plat::Behaviour {
 public:
  Vec2 Pos;                          // apex of the sight test
  Vec2 Velocity;                     // of the current step; zero while standing
  ChefState State = ChefState::Unaware;
  float ConeAngle = 0;               // radians, not wrapped
  float SuspicionMeter = 0;          // seconds in view, minus decay (Suspicious only)
  Vec2 LastKnownPos;                 // where the target was last seen

  void Setup(plat::Node* parent, GameManager* game, std::shared_ptr<LevelDef> level);
  void ResetFor(std::shared_ptr<LevelDef> level, Vec2 pos);
  void Tick(float dt);
  void ApplyVisuals();
  void FaceTowards(Vec2 target);
  bool SwatPending() const;

 private:
  GameManager* _game = nullptr;
  std::shared_ptr<LevelDef> _level;
};
