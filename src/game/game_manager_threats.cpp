// Sight blocking, detections, the swat, counter sweeps, and the end of a level.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/effects.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "ui/hud.h"
#include "visuals/viz.h"

using plat::Random;

// Runs a level's dangers and its ending. BeginSwat starts a strike, UpdateTelegraph counts it down
// and ResolveSwat lands it, all three sharing the one _telegraph, whose active root means a strike
// is pending. TickCounterSweep counts down on its own timer and has SweepFood take uneaten food
// away. RegisterDetection only counts, and WinLevel later turns that count into stars. WinLevel
// and Lose set the final status and tell the HUD.
void GameManager::PlaySound(const char* key, float volume, float jitter) {
  if (Sfx::Instance) Sfx::Instance->Play(key, volume, jitter);
}

// Tests 14 points at fifteenths of the line and leaves out both ends, so a cover holding only an
// end point does not block. The spacing grows with distance: on a 300-unit line the points lie 20
// units apart.
bool GameManager::IsBlockedByCover(Vec2 from, Vec2 to) const {
  for (int i = 1; i <= 14; ++i) {
    Vec2 p = from + (to - from) * (float(i) / 15.0f);
    for (auto* c : Covers)
      if (c->Contains(p)) return true;
  }
  return false;
}

void GameManager::RegisterDetection() {
  ++_detections;
  PlaySound("error", 0.85f, 0.05f);
}

bool GameManager::TelegraphActive() const { return _telegraph.Root && _telegraph.Root->ActiveInHierarchy(); }

// There is a single telegraph, so a call during a pending strike moves it to the new target and
// restarts its countdown.
void GameManager::BeginSwat(Vec2 target, float telegraphTime) {
  Telegraph& t = _telegraph;
  if (!t.Root) return;
  t.Pos = target;
  t.Radius = GameConfig::SwatRadius;
  // MaxTime keeps the full length, because Timer runs down and UpdateTelegraph needs the ratio of
  // the two.
  t.Timer = t.MaxTime = telegraphTime;
  t.Root->SetActive(true);
  t.Root->SetWorldPosition({target.x, target.y, 0});
  Viz::SetSize(t.Ring, {2 * t.Radius, 2 * t.Radius});
  Viz::SetSize(t.Fill, {2 * t.Radius, 2 * t.Radius});
  float iconW = 1.6f * t.Radius;
  Viz::SetSize(t.Icon, {iconW, iconW * 0.787037f});
  t.Fill->color = {0.94f, 0.27f, 0.27f, 0};
}

void GameManager::UpdateTelegraph(float dt) {
  Telegraph& t = _telegraph;
  if (!t.Root || !t.Root->ActiveSelf()) return;
  t.Timer -= dt;
  // f is the share of time left and b the share gone. With MaxTime 2 and Timer 0.5, b is 0.75: the
  // fill is 1.5 radii wide at alpha 0.345 and the ring is turned 67.5 degrees. The lower bound of
  // 0.001 prevents a division by zero.
  float f = plat::Clamp01(t.Timer / std::max(t.MaxTime, 0.001f));
  float b = 1 - f;
  t.Fill->color = {0.94f, 0.27f, 0.27f, 0.12f + 0.3f * b};
  Viz::SetSize(t.Fill, {b * 2 * t.Radius, b * 2 * t.Radius});
  t.Ring->GetNode()->SetLocalRotation(b * 90);
  if (t.Timer <= 0) ResolveSwat();
}

void GameManager::ResolveSwat() {
  // Position and radius are copied before ClearTelegraph, so the strike does not depend on what
  // the telegraph holds afterwards.
  Vec2 pos = _telegraph.Pos;
  float radius = _telegraph.Radius;
  ClearTelegraph();
  Effects->Shake(GameConfig::SwatShake);
  PlaySound("explosion", 0.8f, 0.05f);
  PlaySound("punch", 0.8f, 0.05f);
  Effects->Burst(pos, {0.94f, 0.27f, 0.27f, 1}, 16, 60, 200, 3);
  // Only distance counts: covers do not protect from a strike.
  if (_status == GameStatus::Playing && !_invulnerable && Player && plat::Distance(Player->Pos, pos) <= radius) {
    // A lost level returns here, so decoys inside the radius stay where they are.
    Lose("swat", SwatTitle, SwatSub, SwatHint);
    return;
  }
  // Walks backwards because erase shifts only the later elements, which have been checked already.
  // Testing before the decrement ends the unsigned loop cleanly at zero and skips an empty list.
  for (size_t i = Decoys.size(); i-- > 0;) {
    DecoyRoach* d = Decoys[i];
    if (plat::Distance(d->Pos(), pos) > radius) continue;
    Effects->Burst(d->Pos(), {0.96f, 0.62f, 0.04f, 1}, 6, 30, 90, 3);
    d->GetNode()->Destroy();
    Decoys.erase(Decoys.begin() + static_cast<long>(i));
  }
}

float GameManager::NextSweepDelay() {
  return Random::Range(GameConfig::VanishIntervalMin, GameConfig::VanishIntervalMax);
}

void GameManager::TickCounterSweep(float dt) {
  _sweepTimer -= dt;
  if (_sweepTimer > 0) return;
  // The timer starts afresh instead of carrying over the overshoot, so a long frame causes one
  // sweep at most.
  _sweepTimer = NextSweepDelay();
  SweepFood(Random::Range(1, 3));
}

// Removes up to count random uneaten foods, fewer when the safety margin forbids more. The
// candidate list is a member, so its storage is reused between sweeps.
void GameManager::SweepFood(int count) {
  std::vector<FoodItem*>& candidates = _sweepCandidates;
  candidates.clear();
  float remaining = 0;
  for (auto* f : Foods) {
    if (f->Eaten) continue;
    candidates.push_back(f);
    remaining += f->Points;
  }
  // The shuffle needs this check too: size() - 1 on an empty list would wrap round to a huge
  // index.
  if (candidates.empty()) return;
  for (size_t k = candidates.size() - 1; k >= 1; --k) {
    // A Fisher-Yates shuffle: the bound k + 1 lets an item stay in its own place, which keeps the
    // orders equally likely.
    size_t j = static_cast<size_t>(Random::Range(0, static_cast<int>(k) + 1));
    std::swap(candidates[k], candidates[j]);
  }
  // A sweep alone must never make the level impossible.
  float needed = std::max(0.0f, float(_def->TargetFood) - _foodEaten);
  int swept = 0;
  for (auto* f : candidates) {
    if (swept >= count) break;
    // If 100 points remain, 60 are needed and the margin were 20, a 20-point food could go but a
    // 25-point one could not. The loop goes on after a refusal, since a cheaper food may still
    // fit.
    if (remaining - f->Points < needed + GameConfig::VanishSafety) continue;
    ++swept;
    Vec2 fp = f->Pos();
    f->SweepAway();
    Effects->Burst(fp, {0.93f, 0.90f, 0.86f, 1}, 9, 30, 95, 3);
    float vx = Random::Range(-20.0f, 20.0f);
    float size = Random::Range(3.0f, 5.0f);
    Effects->Spawn(fp + Vec2{0, 10}, {vx, 30}, size, {0.99f, 0.78f, 0.30f, 1}, 0.35f);
    // The next candidate must be judged by what is left after this one.
    remaining -= f->Points;
  }
  if (swept == 0) return;
  PlaySound("sweep", 0.7f, 0.05f);
  if (swept == 1) {
    _hud->ShowToast("亨利收走了一样食材！");
    return;
  }
  char toast[96];
  std::snprintf(toast, sizeof toast, "亨利收走了 %d 样食材，抓紧时间！", swept);
  _hud->ShowToast(toast);
}

void GameManager::WinLevel() {
  _stars = _detections == 0 ? 3 : (_detections <= 2 ? 2 : 1);
  // With 10 seconds left, 100 points eaten and 3 stars, this is 200 + 1500 + 1500 = 3200.
  float reward = _timeLeft * 20.0f + _foodEaten * 15.0f + float(_stars) * 500.0f;
  int earned = static_cast<int>(std::floor(reward));
  _score += earned;
  if (_score > BestScore()) plat::Prefs::SetInt("sh_best", _score);
  // Winning an earlier level again leaves the stored progress alone, and the cap keeps it from
  // passing the last level.
  if (UnlockedLevel() < _levelNumber + 1)
    plat::Prefs::SetInt("sh_unlocked", std::min(_levelNumber + 1, Levels::Count()));
  if (!plat::Prefs::Save() && !_toldUnsaved) {  // the log says where; the player hears it once
    _toldUnsaved = true;
    _hud->ShowToast("进度无法保存：存档文件夹不可写。");
  }
  if (Player) Effects->Burst(Player->Pos, {0.99f, 0.85f, 0.30f, 1}, 18, 60, 200, 3);
  _hud->ShowResults(_stars, earned);
  _hud->SetBestScore(BestScore());
  bool last = _levelNumber >= Levels::Count();
  _status = last ? GameStatus::Victory : GameStatus::LevelComplete;
  if (last) _hud->ShowVictoryScore(_score);
  _hud->SetStatus(_status);
  _resultCooldown = 0.6f;
  PlaySound(last ? "victory" : "levelup", 0.9f, 0.05f);
}

// The reason goes only to the log; the player sees title, sub and hint.
void GameManager::Lose(std::string_view reason, std::string_view title, std::string_view sub, std::string_view hint) {
  _status = GameStatus::GameOver;
  _hud->SetGameOver(title, sub, hint);
  _hud->SetStatus(GameStatus::GameOver);
  _resultCooldown = 0.6f;
  PlaySound("defeat", 0.85f, 0.05f);
  PlaySound("punch", 0.6f, 0.05f);
  _message.assign("[Game] Lost: ").append(reason);
  plat::Log::Info(_message);
}

// Goes straight to Lose, without a telegraph or a distance test.
void GameManager::DebugSwat() {
  if (_status == GameStatus::Playing) Lose("debug", SwatTitle, SwatSub, SwatHint);
}

void GameManager::DebugSweep() { SweepFood(2); }

void GameManager::DebugTimeout() {
  if (_status == GameStatus::Playing) Lose("timeout", TimeoutTitle, "60 秒内没吃够目标分数，晚饭保住了。", TimeoutHint);
}
