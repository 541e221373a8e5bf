// The rule step of play, the two skills and the exit.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/effects.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "game/game_manager.h"
#include "platform/random.h"
#include "platform/time.h"
#include "ui/hud.h"
#include "visuals/viz.h"

using plat::Random;

namespace {
// Round half to even, as the timeout line counts its seconds.
long RoundHalfEven(float v) { return std::lrint(v); }

float Smoothstep(float t) { return 3 * t * t - 2 * t * t * t; }
}  // namespace

Color GameManager::FoodColor(FoodType type) {
  switch (type) {
    case FoodType::Chili: return {0.90f, 0.20f, 0.16f, 1};
    case FoodType::EggPair: return {0.99f, 0.80f, 0.32f, 1};
    case FoodType::Potato: return {0.86f, 0.60f, 0.18f, 1};
    case FoodType::Greens: return {0.42f, 0.66f, 0.22f, 1};
    case FoodType::Tofu: return {0.98f, 0.93f, 0.74f, 1};
    case FoodType::EggBasket: return {0.88f, 0.55f, 0.20f, 1};
    default: return {1.00f, 0.86f, 0.42f, 1};
  }
}

void GameManager::TickGame(float dt, Vec2 move) {
  if (_status != GameStatus::Playing || !Player) return;
  // 1. The clock.
  _timeLeft -= dt;
  if (_timeLeft <= 0) {
    _timeLeft = 0;
    char s[24];
    std::snprintf(s, sizeof s, "%ld", long(RoundHalfEven(_def->TimeLimit)));
    // A zero target still needs one point, as the exit does.
    long m = std::max(_def->TargetFood, 1) - static_cast<long>(std::floor(_foodEaten));
    // Full but not out: a shortfall of 0 (or less) would read as nonsense. Built in place: the
    // frame that loses allocates nothing.
    char sub[128];
    if (_escapeUnlocked || m <= 0)
      std::snprintf(sub, sizeof sub, "%s 秒内没能逃出去，晚饭保住了。", s);
    else
      std::snprintf(sub, sizeof sub, "%s 秒内没吃够 %ld 分，晚饭保住了。", s, m);
    Lose("timeout", TimeoutTitle, sub, TimeoutHint);
    return;
  }

  // 2. The roach moves.
  Player->Tick(dt, move);
  const Vec2 roach = Player->Pos;

  // 3. Hiding: the first cover close enough.
  bool hiding = false;
  for (auto* c : Covers) {
    if (plat::Distance(c->Pos(), roach) < 0.68f * std::max(c->Size.x, c->Size.y)) {
      hiding = true;
      break;
    }
  }
  Player->IsHiding = hiding;

  // 4. Eating every food in reach at the full rate.
  const float eatStep = dt * GameConfig::EatingSpeed;
  bool eating = false;
  for (auto* f : Foods) {
    if (f->Eaten) continue;
    Vec2 fp = f->Pos();
    if (plat::Distance(roach, fp) >= GameConfig::EatRange) continue;
    float amount = std::min(f->Points, eatStep);
    f->Points -= amount;
    f->Given += amount;
    eating = true;
    f->UpdateVisual();
    _gulpTimer -= dt;
    if (_gulpTimer <= 0) {
      _gulpTimer = 0.22f;
      PlaySound("gulp", 0.45f, 0.15f);
      Vec2 pos = fp + Random::InsideUnitCircle() * 10;
      float vx = Random::Range(-30.0f, 30.0f);
      float vy = Random::Range(10.0f, 50.0f);
      float size = Random::Range(2.0f, 4.0f);
      float life = Random::Range(0.3f, 0.5f);
      Effects->Spawn(pos, {vx, vy}, size, FoodColor(f->Spec->Type), life);
    }
    if (f->Points <= 0) {
      // Bites of 40·dt never add up to a whole food in floats (25 points at 75 fps give 24.99998):
      // a finished food counts its whole points, so eating exactly the target opens the exit.
      const float whole = std::round(f->Given);
      if (std::abs(f->Given - whole) <= GameConfig::EatSnap) f->Given = whole;
      f->Consume();
      PlaySound("coin", 0.55f, 0.05f);
      Effects->Burst(fp, {0.99f, 0.88f, 0.28f, 1}, 10, 40, 130, 3);
    }
  }
  Player->IsEating = eating;
  if (eating) SumFoodEaten();

  // 5. The chef's counter sweeps.
  TickCounterSweep(dt);

  // 6. The exit opens once the target is met.
  float progress = plat::Clamp01(_foodEaten / float(std::max(_def->TargetFood, 1)));
  if (progress >= 1 && !_escapeUnlocked) {
    _escapeUnlocked = true;
    PlaySound("powerup", 0.8f, 0.05f);
    Effects->Burst(roach, {0.98f, 0.75f, 0.14f, 1}, 14, 50, 150, 3);
    RevealExit();
  }

  // 7. Escape.
  if (_escapeUnlocked && plat::Distance(roach, GameConfig::ExitPos) < GameConfig::ExitRadius) {
    WinLevel();
    return;
  }

  // 8. Decoys, last to first; expired ones go.
  for (size_t i = Decoys.size(); i-- > 0;) {
    DecoyRoach* d = Decoys[i];
    d->Tick(dt);
    if (d->Expired()) {
      d->GetNode()->Destroy();
      Decoys.erase(Decoys.begin() + static_cast<long>(i));
    }
  }

  // 9-11. Covers shoved by the chef, the chef, the food.
  for (auto* c : Covers) {
    if (Chef) c->PushFrom(Chef->Pos, Chef->Velocity);
    c->Tick(dt);
  }
  if (Chef) Chef->Tick(dt);
  for (auto* f : Foods) f->Tick(dt);

  // 12. Looks.
  Player->ApplyVisuals(dt);
  if (Chef) Chef->ApplyVisuals();

  // 13. The exit pops in.
  if (_exitPop > 0 && _exitPop < 1) {
    _exitPop = std::min(1.0f, _exitPop + dt * 3.2f);
    float s = _exitPop < 0.55f ? 0.2f + 0.96f * Smoothstep(plat::Clamp01(_exitPop / 0.55f))
                               : 1.16f - 0.16f * plat::Clamp01((_exitPop - 0.55f) / 0.45f);
    Viz::SetSize(_exit, GameConfig::ExitSize * s);
  }

  // 14. The exit glows while open.
  float t = static_cast<float>(plat::Time::Now());
  _exitGlow->color = {0.98f, 0.75f, 0.14f, _escapeUnlocked ? 0.35f + 0.12f * std::sin(4 * t) : 0.0f};

  // 15. Sparkles rise from the open exit.
  if (_escapeUnlocked && Random::Value() < 0.2f) {
    Vec2 pos = GameConfig::ExitPos + Random::InsideUnitCircle() * 40;
    float vy = Random::Range(10.0f, 40.0f);
    float size = Random::Range(2.0f, 4.0f);
    Effects->Spawn(pos, {0, vy}, size, {1, 0.94f, 0.55f, 1}, 0.5f);
  }

  // 16. The HUD.
  _hud->UpdateHud(_foodEaten, float(_def->TargetFood), _levelNumber, _timeLeft, _score, Player->DashCooldown * 0.25f,
                  Player->DecoyCooldown / 10, _escapeUnlocked, _def->Name, hiding);
}

// Summed afresh rather than bite by bite: whole numbers then add up exactly.
void GameManager::SumFoodEaten() {
  _foodEaten = _foodBase;
  for (auto* f : Foods) _foodEaten += f->Given;
}

void GameManager::SetFoodEaten(float v) {
  _foodBase = 0;
  SumFoodEaten();
  _foodBase = v - _foodEaten;
  _foodEaten = v;
}

void GameManager::TryDash() {
  if (_status == GameStatus::Playing && Player) Player->TryDash();
}

void GameManager::TryDecoy() {
  if (_status != GameStatus::Playing || !Player || Player->DecoyCooldown > 0) return;
  Player->DecoyCooldown = GameConfig::DecoyCooldown;
  for (size_t i = Decoys.size(); i-- > 0;) Decoys[i]->GetNode()->Destroy();
  Decoys.clear();
  const Vec2 roach = Player->Pos;
  for (int i = 0; i < 5; ++i) {
    float angle = i * 2 * plat::Pi / 5 + Random::Range(-0.2f, 0.2f);
    float speed = Random::Range(160.0f, 230.0f);
    auto* d = _entityRoot->CreateChild("Decoy")->AddComponent<DecoyRoach>();
    Vec2 pos = roach + Random::InsideUnitCircle() * 8;
    d->Setup(pos, Vec2{std::cos(angle), std::sin(angle)} * speed, GameConfig::DecoyDuration, _entityRoot);
    Decoys.push_back(d);
  }
  if (Chef && Chef->State == ChefState::Unaware) {
    Chef->State = ChefState::Suspicious;
    Chef->SuspicionMeter = 0;
  }
  PlaySound("confirm", 0.8f, 0.05f);
  PlaySound("jump", 0.5f, 0.05f);
  Effects->Burst(roach, {0.96f, 0.62f, 0.04f, 1}, 16, 60, 180, 3);
  Effects->Burst(roach, {0.22f, 0.74f, 0.97f, 1}, 10, 40, 120, 3);
}

void GameManager::RevealExit() {
  if (!_exit) return;
  _exitPop = 0.0001f;
  _exit->SetEnabled(true);
  Viz::SetSize(_exit, GameConfig::ExitSize * 0.2f);
  Effects->Burst(GameConfig::ExitPos, {0.99f, 0.86f, 0.42f, 1}, 16, 45, 155, 3);
  Effects->Burst(GameConfig::ExitPos, {0.55f, 0.38f, 0.22f, 1}, 10, 28, 105, 3);
  Effects->Shake(0.45f);
  PlaySound("coin", 0.7f, 0.05f);
}
