// The tour's script: waits are frame-clock seconds, so on the fixed step they are whole frames.
#include "capture/screenshot_tour.h"

#include <algorithm>
#include <cmath>

#include "actors/chef_henri.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "platform/render/readback.h"
#include "platform/system/files.h"
#include "platform/time.h"
#include "ui/hud.h"

namespace {
plat::Routine Wait(float seconds) { co_await plat::Seconds(seconds); }
}  // namespace

ScreenshotTour::ScreenshotTour(GameManager& game) : _game(game) {}

plat::Routine ScreenshotTour::Shot(std::string path) {
  co_await plat::EndOfFrame();
  std::string error;
  if (!plat::Screen::CapturePng(plat::PathFromUtf8(path), &error))
    plat::Log::Warn("[Shots] Not written: " + path + ": " + error);
}

plat::Routine ScreenshotTour::PlaceInSight() {
  ChefHenri* chef = _game.Chef;
  PlayerRoach* player = _game.Player;
  if (!chef || !player) co_return;
  const float a = chef->ConeAngle;
  const Vec2 facing{std::cos(a), std::sin(a)}, side{-std::sin(a), std::cos(a)};
  const Rect ar = GameConfig::Arena;
  for (float d : {150.0f, 200.0f, 255.0f}) {
    for (float s : {0.0f, 70.0f, -70.0f, 130.0f, -130.0f}) {
      Vec2 p = chef->Pos + facing * d + side * s;
      p.x = std::clamp(p.x, ar.x + 30, ar.x + ar.w - 30);
      p.y = std::clamp(p.y, ar.y + 30, ar.y + ar.h - 30);
      player->Pos = p;
      co_await plat::NextFrame();
      co_await plat::NextFrame();
      if (!player->IsHiding) co_return;
    }
  }
}

// Puts the roach where the chef looks until he gives chase, a few tries at most.
plat::Routine ScreenshotTour::GetChased() {
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (!_game.Chef || _game.Chef->State == ChefState::Pursuit) break;
    co_await PlaceInSight();
    float waited = 0;
    while (_game.Chef->State != ChefState::Pursuit && waited < 0.45f) {
      co_await plat::NextFrame();
      waited += plat::Time::DeltaTime();
    }
  }
}

plat::Routine ScreenshotTour::Run(std::string folder) {
  GameManager& game = _game;
  auto shot = [&](const char* name) { return Shot(plat::PathToUtf8(plat::PathFromUtf8(folder) / name)); };
  auto startLevel = [&](int k) {
    game.StartLevel(k);
    game.BeginPlay();
  };

  co_await Wait(1.2f);
  co_await shot("01_start.png");
  game.GetHud()->ShowHowTo();
  co_await Wait(0.35f);
  co_await shot("01b_howto.png");
  game.GetHud()->SetStatus(GameStatus::Start);
  game.StartLevel(1);
  co_await Wait(0.35f);
  co_await shot("01c_briefing.png");
  game.BeginPlay();
  co_await Wait(1.4f);
  co_await shot("02_play.png");
  co_await Wait(1.6f);
  co_await shot("03_play.png");
  game.TogglePause();
  co_await Wait(0.3f);
  co_await shot("10_pause.png");
  game.TogglePause();
  co_await Wait(0.2f);
  if (game.Player) game.Player->TryDash();
  co_await Wait(0.45f);
  co_await shot("04_dash.png");
  for (size_t i = 0; i < game.Foods.size() && i < 4; ++i) {
    game.Player->Pos = game.Foods[i]->Pos();
    co_await Wait(1.25f);
  }
  co_await shot("05_eat.png");
  game.Player->Pos = GameConfig::ExitPos;
  co_await Wait(1.1f);
  co_await shot("06_clear.png");

  startLevel(1);
  co_await Wait(0.8f);
  co_await GetChased();
  co_await Wait(0.35f);
  co_await shot("07_chase.png");
  game.TryDecoy();
  co_await Wait(0.9f);
  co_await shot("08_decoy.png");
  // The decoys draw him off, so the swat is staged: back in his sight until he gives chase, the
  // swatter cued on the roach while he is still a few steps off (his face would hide it once he
  // stands over it), and the roach scrambling out from under it, away from him, for the picture.
  co_await Wait(0.8f);
  co_await GetChased();
  if (!game.TelegraphActive() && game.Status() == GameStatus::Playing)
    game.BeginSwat(game.Player->Pos, game.Def()->SwatTelegraph);
  co_await Wait(0.25f);
  if (game.Chef && game.TelegraphActive()) {
    const Vec2 aim = game.GetTelegraph().Pos;
    const Vec2 away = (aim - game.Chef->Pos).Normalized();
    game.Player->Pos = GameConfig::ClampToArena(aim + away * 70, 30);
  }
  co_await Wait(0.1f);
  co_await shot("09_swat.png");
  if (game.Status() == GameStatus::Playing) game.DebugSwat();
  co_await Wait(0.5f);
  co_await shot("09b_gameover.png");
  co_await Wait(0.4f);
  startLevel(1);
  co_await Wait(0.5f);
  game.DebugTimeout();
  co_await Wait(0.4f);
  co_await shot("09c_timeout.png");
  co_await Wait(0.3f);
  startLevel(2);
  co_await Wait(1.0f);
  co_await shot("11_level2.png");
  game.SweepFood(2);
  co_await Wait(0.35f);
  co_await shot("11b_sweep.png");
  // The chef's first patrol leg heads straight for the basket, so a roach standing still on it is
  // always spotted and swatted: the feast and victory pictures would both show the defeat card.
  game.SetInvulnerable(true);
  startLevel(3);
  co_await Wait(1.0f);
  co_await shot("12_level3.png");
  for (size_t i = 0; i < game.Foods.size(); ++i) {
    game.Player->Pos = game.Foods[i]->Pos();
    co_await Wait(1.45f);
  }
  co_await shot("13_feast.png");
  game.Player->Pos = GameConfig::ExitPos;
  co_await Wait(1.2f);
  co_await shot("14_victory.png");
  game.SetInvulnerable(false);
  co_await Wait(0.5f);
}
