// Creation, the frame loop, the level flow, the camera fit and progress.
#include "game/game_manager.h"

#include <algorithm>

#include "actors/chef_henri.h"
#include "actors/effects.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "game/save_rules.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "ui/hud.h"
#include "visuals/art.h"

using plat::Input;
using plat::Key;
using plat::PadButton;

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

  Vec2 move;
  bool dash = false, decoy = false, pause = false, confirm = false;
  if (_steered) {
    move = _steered->Move;  // a script calls the skills itself: no presses
  } else {
    dash = _hud->DashPressed();
    decoy = _hud->DecoyPressed();
    move = _hud->MoveAxis();
    if (Input::KeyboardPresent()) {
      if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) move.x -= 1;
      if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) move.x += 1;
      if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) move.y += 1;
      if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) move.y -= 1;
    }
    if (Input::GamepadPresent()) {
      Vec2 v = Input::LeftStick();
      if (v.SqrLength() > 0.06f) move += v;
      if (move.SqrLength() > 1) move = move.Length() > 0.00001f ? move / move.Length() : Vec2{};
    }
    dash = dash || Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::J) || Input::GetButtonDown(PadButton::South);
    decoy = decoy || Input::GetKeyDown(Key::E) || Input::GetKeyDown(Key::K) || Input::GetButtonDown(PadButton::West);
    pause = Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P) || Input::GetButtonDown(PadButton::Start);
    confirm = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) || Input::GetButtonDown(PadButton::South);
  }

  dt = std::min(dt, 1.0f / 30.0f);
  // Nobody is at a window without the focus or out of sight; an unattended run has nobody anyway.
  const bool away = !_unattended && (Input::FocusLost() || !Input::HasFocus());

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
      if (_introTimer > 2.4f || (_introTimer > 0.2f && confirm)) BeginPlay();
      break;
    case GameStatus::Playing:
      // A player who switches away finds the pause menu on return, not a lost level; play begun
      // while away starts paused.
      if (pause || away) {
        TogglePause();
        break;
      }
      if (dash) TryDash();
      if (decoy) TryDecoy();
      TickGame(dt, move);
      break;
    case GameStatus::Paused:
      if (pause) TogglePause();
      break;
    case GameStatus::LevelComplete:
    case GameStatus::Victory:
    case GameStatus::GameOver:
      // The confirm key presses the card's focused button; untouched, that is the card's own way on.
      if (confirm && _resultCooldown <= 0 && !_hud->PressFocused()) AdvanceFromResult();
      _resultCooldown -= unscaled;
      break;
  }

  Effects->UpdateEffects(dt);
  if (_status == GameStatus::Playing) UpdateTelegraph(dt);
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
  plat::Prefs::SetInt("sh_unlocked", std::max(1, UnlockedLevel()));
  StartLevel(1);
}

void GameManager::ContinueFromSave() { StartLevel(UnlockedLevel()); }

void GameManager::NextLevel() { StartLevel(_levelNumber < Levels::Count() ? _levelNumber + 1 : 1); }

void GameManager::RestartLevel() { StartLevel(_levelNumber); }

void GameManager::AdvanceFromResult() {
  if (_status == GameStatus::Victory)
    GoToMenu();
  else if (_status == GameStatus::LevelComplete)
    NextLevel();
  else
    StartLevel(_levelNumber);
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
  ClearEntities();
  ClearTelegraph();
  if (Chef) Chef->Calm();  // he stays on the counter behind the menu
  _hud->SetStatus(GameStatus::Start);
  _hud->SetBestScore(BestScore());
  if (Sfx::Instance) Sfx::Instance->StopMusic();
}

int GameManager::UnlockedLevel() { return std::clamp(plat::Prefs::GetInt("sh_unlocked", 1), 1, Levels::Count()); }

int GameManager::BestScore() { return plat::Prefs::GetInt("sh_best", 0); }
