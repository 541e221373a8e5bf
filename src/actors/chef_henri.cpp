// Placeholder until the chef's mind lands: he stands where he is put and sees nothing.
#include "actors/chef_henri.h"

#include "game/game_manager.h"

void ChefHenri::Setup(plat::Node* parent, GameManager* game, std::shared_ptr<LevelDef> level) {
  _game = game;
  _level = std::move(level);
  GetNode()->SetName("ChefHenri");
  GetNode()->SetParent(parent);
}

void ChefHenri::ResetFor(std::shared_ptr<LevelDef> level, Vec2 pos) {
  _level = std::move(level);
  Pos = pos;
  Velocity = {};
  State = ChefState::Unaware;
  ConeAngle = -1.5707964f;
  SuspicionMeter = 0;
}

void ChefHenri::Tick(float) {}
void ChefHenri::ApplyVisuals() { GetNode()->SetWorldPosition({Pos.x, Pos.y, 0}); }
void ChefHenri::FaceTowards(Vec2 target) { ConeAngle = std::atan2(target.y - Pos.y, target.x - Pos.x); }
bool ChefHenri::SwatPending() const { return _game && _game->TelegraphActive(); }
