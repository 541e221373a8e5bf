// The screenshot tour and the unattended auto-start.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "actors/chef_henri.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/readback.h"
#include "platform/system/files.h"
#include "platform/time.h"
#include "ui/hud.h"

namespace fs = std::filesystem;

namespace {
plat::Routine Wait(float seconds) { co_await plat::Seconds(seconds); }
}  // namespace

void GameManager::FixCaptureClock(float fps) {
  SetUnattended(true);
  plat::Time::SetCaptureStep(1.0f / fps);
  plat::Random::Seed(_options.Seed.value_or(CaptureSeed));
  if (auto* app = plat::App::Instance()) app->SetVSync(false);
}

plat::Routine GameManager::AutoStart() {
  co_await plat::NextFrame();
  StartLevel(1);
  BeginPlay();
}

plat::Routine GameManager::Shot(std::string path) {
  co_await plat::EndOfFrame();
  std::string error;
  if (!plat::Screen::CapturePng(plat::PathFromUtf8(path), &error))
    plat::Log::Warn("[Shots] Not written: " + path + ": " + error);
}

plat::Routine GameManager::PlaceInSight() {
  if (!Chef || !Player) co_return;
  const float a = Chef->ConeAngle;
  const Vec2 facing{std::cos(a), std::sin(a)}, side{-std::sin(a), std::cos(a)};
  const Rect ar = GameConfig::Arena;
  for (float d : {150.0f, 200.0f, 255.0f}) {
    for (float s : {0.0f, 70.0f, -70.0f, 130.0f, -130.0f}) {
      Vec2 p = Chef->Pos + facing * d + side * s;
      p.x = std::clamp(p.x, ar.x + 30, ar.x + ar.w - 30);
      p.y = std::clamp(p.y, ar.y + 30, ar.y + ar.h - 30);
      Player->Pos = p;
      co_await plat::NextFrame();
      co_await plat::NextFrame();
      if (!Player->IsHiding) co_return;
    }
  }
}

// Puts the roach where the chef looks until he gives chase, a few tries at most.
plat::Routine GameManager::GetChased() {
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (!Chef || Chef->State == ChefState::Pursuit) break;
    co_await PlaceInSight();
    float waited = 0;
    while (Chef->State != ChefState::Pursuit && waited < 0.45f) {
      co_await plat::NextFrame();
      waited += plat::Time::DeltaTime();
    }
  }
}

plat::Routine GameManager::CaptureSession(std::string folder) {
  if (!CaptureFolderReady(folder, "screenshots", false)) co_return;
  // Waits below are frame-clock seconds; on a fixed step they are whole frames on any machine.
  FixCaptureClock(TourFps);
  auto shot = [&](const char* name) { return Shot(plat::PathToUtf8(plat::PathFromUtf8(folder) / name)); };
  auto startLevel = [&](int k) {
    StartLevel(k);
    BeginPlay();
  };

  co_await Wait(1.2f);
  co_await shot("01_start.png");
  _hud->ShowHowTo();
  co_await Wait(0.35f);
  co_await shot("01b_howto.png");
  _hud->SetStatus(GameStatus::Start);
  StartLevel(1);
  co_await Wait(0.35f);
  co_await shot("01c_briefing.png");
  BeginPlay();
  co_await Wait(1.4f);
  co_await shot("02_play.png");
  co_await Wait(1.6f);
  co_await shot("03_play.png");
  TogglePause();
  co_await Wait(0.3f);
  co_await shot("10_pause.png");
  TogglePause();
  co_await Wait(0.2f);
  if (Player) Player->TryDash();
  co_await Wait(0.45f);
  co_await shot("04_dash.png");
  for (size_t i = 0; i < Foods.size() && i < 4; ++i) {
    Player->Pos = Foods[i]->Pos();
    co_await Wait(1.25f);
  }
  co_await shot("05_eat.png");
  Player->Pos = GameConfig::ExitPos;
  co_await Wait(1.1f);
  co_await shot("06_clear.png");

  startLevel(1);
  co_await Wait(0.8f);
  co_await GetChased();
  co_await Wait(0.35f);
  co_await shot("07_chase.png");
  TryDecoy();
  co_await Wait(0.9f);
  co_await shot("08_decoy.png");
  // The decoys draw him off, so the swat is staged: back in his sight until he gives chase, the
  // swatter cued on the roach while he is still a few steps off (his face would hide it once he
  // stands over it), and the roach scrambling out from under it, away from him, for the picture.
  co_await Wait(0.8f);
  co_await GetChased();
  if (!TelegraphActive() && _status == GameStatus::Playing) BeginSwat(Player->Pos, Def()->SwatTelegraph);
  co_await Wait(0.25f);
  if (Chef && TelegraphActive()) {
    const Vec2 away = (GetTelegraph().Pos - Chef->Pos).Normalized();
    Player->Pos = GameConfig::ClampToArena(GetTelegraph().Pos + away * 70, 30);
  }
  co_await Wait(0.1f);
  co_await shot("09_swat.png");
  if (_status == GameStatus::Playing) DebugSwat();
  co_await Wait(0.5f);
  co_await shot("09b_gameover.png");
  co_await Wait(0.4f);
  startLevel(1);
  co_await Wait(0.5f);
  DebugTimeout();
  co_await Wait(0.4f);
  co_await shot("09c_timeout.png");
  co_await Wait(0.3f);
  startLevel(2);
  co_await Wait(1.0f);
  co_await shot("11_level2.png");
  SweepFood(2);
  co_await Wait(0.35f);
  co_await shot("11b_sweep.png");
  // The chef's first patrol leg heads straight for the basket, so a roach standing still on it is
  // always spotted and swatted: the feast and victory pictures would both show the defeat card.
  SetInvulnerable(true);
  startLevel(3);
  co_await Wait(1.0f);
  co_await shot("12_level3.png");
  for (size_t i = 0; i < Foods.size(); ++i) {
    Player->Pos = Foods[i]->Pos();
    co_await Wait(1.45f);
  }
  co_await shot("13_feast.png");
  Player->Pos = GameConfig::ExitPos;
  co_await Wait(1.2f);
  co_await shot("14_victory.png");
  SetInvulnerable(false);
  co_await Wait(0.5f);
  if (auto* app = plat::App::Instance()) app->Quit(0);
}
