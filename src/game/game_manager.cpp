// Creation, the command line, the frame loop, the level flow and the camera fit.
#include "game/game_manager.h"

#include <algorithm>

#include "actors/chef_henri.h"
#include "actors/effects.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "game/progress.h"
#include "game/save_rules.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "ui/hud.h"
#include "visuals/art.h"

using plat::Input;

// ---------------------------------------------------------------- creation

void GameManager::Awake() {
  plat::Node* self = GetNode();
  if (auto* app = plat::App::Instance()) app->SetTargetFrameRate(60);
  Art::BuildProcedural();

  _cam = plat::Camera::Main();
  if (!_cam) _cam = plat::NewNode("Main Camera")->AddComponent<plat::Camera>();
  _cam->orthographicSize = 360;
  _cam->GetNode()->SetLocalPosition({640, 360, -10});
  _cam->clearColor = {0, 0, 0, 1};

  RegisterSaveRules();  // main has; tests and other hosts may not have
  auto* sfx = self->AddComponent<Sfx>();
  sfx->Init();
  if (plat::Prefs::GetInt("sh_music", 0) == 1) sfx->SetMusicMuted(true);
  if (plat::Prefs::GetInt("sh_sfx", 0) == 1) sfx->SetSfxMuted(true);

  _entityRoot = self->CreateChild("Entities");
  _fxRoot = self->CreateChild("FX");
  Effects = self->CreateChild("Effects")->AddComponent<::Effects>();
  Effects->Init(_fxRoot, _cam);
  Effects->Prewarm(::Effects::CrumbsReserved);

  BuildStage();
  BuildTelegraph();

  _hud = self->CreateChild("Hud")->AddComponent<Hud>();
  _hud->Build(this);
  _presenter.Bind(&_rules, Effects, _hud, _stage, &_chance);
  _rules.Attach(this, &_presenter);
  _hud->SetBestScore(BestScore());
  _hud->SetStatus(GameStatus::Start);
}

void GameManager::Start() {
  std::vector<std::string> args;
  if (auto* app = plat::App::Instance()) args = app->Args();
  _options = LaunchOptions::Parse(args);
  Hud::ForceTouch = _options.Touch;
}

// ---------------------------------------------------------------- the frame

void GameManager::Update() {
  float dt = plat::Time::DeltaTime();
  float unscaled = plat::Time::UnscaledDeltaTime();
  FitCamera();
  _hud->FitScreen(_cam ? _cam->viewport : plat::Rect{0, 0, 1, 1});
  _hud->TickInput();

  // The devices are read every frame, steered or not, so the focus latch follows the stick.
  PlayerCommand command = _reader.Read({_hud->MoveAxis(), _hud->DashPressed(), _hud->DecoyPressed()});
  if (_steer) command = *_steer;
  _hud->TakeCommand(command);  // the menus step on it later in the frame

  dt = std::min(dt, 1.0f / 30.0f);
  // Nobody is at a window without the focus or out of sight; a capture run has nobody anyway.
  const bool away = !_unattended && (Input::FocusLost() || !Input::HasFocus());
  // Play takes a window left as a pause pressed; the record keeps it so, and replays unattended.
  if (_status == GameStatus::Playing && away) command.Pause = true;
  if (_recording && (_status == GameStatus::Playing || _status == GameStatus::Paused))
    _run.Frames.push_back({dt, command});

  // An upright screen shows the turn card: a level in play pauses and nothing behind the card moves
  // on, not the briefing's clock (turned back, it runs its full time) nor a key meant for a screen
  // the player cannot see.
  bool turnCard = _hud->TurnCardShown();
  if (turnCard && _status == GameStatus::Playing) TogglePause();
  if (turnCard && _status == GameStatus::Briefing) _introTimer = 0;
  switch (turnCard ? GameStatus::Start : _status) {
    case GameStatus::Start: break;
    case GameStatus::Briefing:
      // The briefing waits for the player; back at the window they get its full 2.4 s again.
      if (away) {
        _introTimer = 0;
        break;
      }
      _introTimer += unscaled;
      if (_introTimer > 2.4f || (_introTimer > 0.2f && command.Confirm)) BeginPlay();
      break;
    case GameStatus::Playing:
      // A player who switches away finds the pause menu on return, not a lost level; play begun
      // while away starts paused.
      if (command.Pause) {
        TogglePause();
        break;
      }
      PlayFrame(dt, command);
      break;
    case GameStatus::Paused:
      if (command.Pause) TogglePause();
      break;
    case GameStatus::LevelComplete:
    case GameStatus::Victory:
    case GameStatus::GameOver:
      // The confirm key presses the card's focused button; untouched, that is the card's own way on.
      if (command.Confirm && _resultCooldown <= 0 && !_hud->PressFocused()) AdvanceFromResult();
      _resultCooldown -= unscaled;
      break;
  }

  Effects->UpdateEffects(dt);
  if (_status == GameStatus::Playing) StepSwat(dt);
  if (_recording && _status != GameStatus::Playing && _status != GameStatus::Paused) _recording = false;
  // A resting pointer would sit over the counter; menus and the pause screen need it.
  if (auto* app = plat::App::Instance()) app->SetCursorAutoHide(_status == GameStatus::Playing);
}

void GameManager::FitCamera() {
  auto* app = plat::App::Instance();
  if (!_cam || !app) return;
  int w = app->OutputWidth(), h = app->OutputHeight();
  if (w == _lastW && h == _lastH) return;
  _lastW = w;
  _lastH = h;
  if (h <= 0) return;
  float a = float(w) / float(h);
  constexpr float k = 1.7777778f;
  if (a > k) {
    float r = k / a;
    _cam->viewport = {(1 - r) / 2, 0, r, 1};
  } else {
    float r = a / k;
    _cam->viewport = {0, (1 - r) / 2, 1, r};
  }
}

// ---------------------------------------------------------------- flow

void GameManager::SetStatus(GameStatus s) {
  _status = s;
  _hud->SetStatus(s);
}

void GameManager::StartNewGame() {
  Progress::StartNewGame();
  // A first run learns the moves before level 1; without the night's file it goes straight on.
  if (Progress::FirstRun() && StartNight(Progress::TutorialKey)) return;
  StartLevel(1);
}

void GameManager::ContinueFromSave() { StartLevel(UnlockedLevel()); }

void GameManager::NextLevel() {
  const LevelDef* def = Def();
  if (!def) {
    StartLevel(1);
    return;
  }
  std::string next = Levels::NextKey(def->Key);
  // After a chapter's last night, round to its first, as the campaign always has; the teaching
  // night leads into the campaign.
  if (next.empty()) {
    const auto chapter = Levels::Chapter(def->Chapter);
    next = def->Chapter >= 1 && !chapter.empty() ? chapter.front()->Key : std::string("1");
  }
  StartNight(next);
}

void GameManager::RestartLevel() {
  if (!Def() || !StartNight(Def()->Key)) StartLevel(LevelNumber());
}

void GameManager::AdvanceFromResult() {
  if (_status == GameStatus::Victory)
    GoToMenu();
  else if (_status == GameStatus::LevelComplete)
    NextLevel();
  else
    RestartLevel();
}

void GameManager::BeginPlay() {
  if (_status != GameStatus::Briefing) return;
  SetStatus(GameStatus::Playing);
  if (Sfx::Instance) Sfx::Instance->PlayMusic();
}

void GameManager::TogglePause() {
  if (_status == GameStatus::Playing)
    SetStatus(GameStatus::Paused);
  else if (_status == GameStatus::Paused)
    SetStatus(GameStatus::Playing);
}

void GameManager::GoToMenu() {
  _status = GameStatus::Start;
  _rules.ClearLevel();
  _presenter.HideSwat();
  if (Chef) Chef->Calm();  // he stays on the counter behind the menu
  _hud->SetStatus(GameStatus::Start);
  _hud->SetBestScore(BestScore());
  if (Sfx::Instance) Sfx::Instance->StopMusic();
}

int GameManager::UnlockedLevel() { return Progress::UnlockedLevel(); }

int GameManager::BestScore() { return Progress::BestScore(); }

void GameManager::BeginRun(int level, uint32_t seed) {
  plat::Random::Seed(seed);
  StartLevel(level);
  BeginPlay();
  _run = RunRecord{seed, LevelNumber(), {}};
  _runEvents.clear();
  _recording = true;
}
