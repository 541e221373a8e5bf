// Creation, the command line, the frame loop, the level flow and the camera fit.
#include "game/game_manager.h"

#include "game/language.h"

#include <algorithm>

#include "actors/chef_henri.h"
#include "actors/effects.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/settings.h"
#include "game/progress.h"
#include "game/save_rules.h"
#include "game/settings_store.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/later.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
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
  SettingsStore::Load();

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
  _hud->RefreshTouchWords();
}

// ---------------------------------------------------------------- the frame

void GameManager::Update() {
  float dt = plat::Time::DeltaTime();
  float unscaled = plat::Time::UnscaledDeltaTime();
  FitCamera();
  _hud->FitScreen(_playView);
  _hud->TickInput();

  // The devices are read every frame, steered or not, so the focus latch follows the stick.
  PlayerCommand command = _reader.Read({_hud->MoveAxis(), _hud->DashPressed(), _hud->DecoyPressed()});
  if (_steer) command = *_steer;
  if (_watchFirst && _status == GameStatus::Start) {
    Watch(*_watchFirst);
    _watchFirst.reset();
  }
  const RunFrame* watched = NextWatched(command);
  if (watched) command = watched->Command;
  _hud->TakeCommand(command);  // the menus step on it later in the frame
  // Progress won in another tab shows on this one's start screen at once.
  if (plat::Host::StoredElsewhere() && _status == GameStatus::Start) GoToMenu();

  dt = watched ? watched->Dt : std::min(dt, 1.0f / 30.0f);
  // Nobody is at a window without the focus or out of sight; a capture run has nobody anyway.
  const bool away = !_unattended && !watched && (Input::FocusLost() || !Input::HasFocus());
  // Play takes a window left, or turned upright, as a pause pressed; the record keeps it so, and
  // replays unattended.
  bool turnCard = _hud->TurnCardShown();
  if (_status == GameStatus::Playing && (away || turnCard)) command.Pause = true;
  RecordFrame(dt, command);

  // An upright screen shows the turn card: a level in play pauses and nothing behind the card moves
  // on, not the briefing's clock (turned back, it runs its full time) nor a key meant for a screen
  // the player cannot see.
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
      // The kitchen breathes behind the card and counts the player in.
      if (Chef) Chef->Breathe(unscaled);
      _presenter.ShowCount(IntroSeconds - _introTimer);
      if (_introTimer > IntroSeconds || (_introTimer > 0.2f && command.Confirm)) BeginPlay();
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
      // Over the settings card the pause key is its way back, not the way into play.
      if (command.Pause && !_hud->SettingsShown()) TogglePause();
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
  _presenter.Tick(unscaled);
  if (_status == GameStatus::Playing) StepSwat(dt);
  if (_recording && _status != GameStatus::Playing && _status != GameStatus::Paused) _recording = false;
  if (_watch && (_watch->At >= _watch->Run.Frames.size() || !_recording)) _watch.reset();
  if (_recording && _recordedThisFrame) _lastChance = plat::Random::Save();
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
  if (w <= 0 || h <= 0) return;
  // The playfield as large as fits; the camera shows as much of the kitchen round it as the window
  // has room for and the scenery reaches, and only a shape beyond that keeps bars.
  const float cw = GameConfig::CanvasWidth, ch = GameConfig::CanvasHeight;
  const float scale = std::min(float(w) / cw, float(h) / ch);  // pixels per unit
  const float seenW = std::min(float(w) / scale, cw + 2 * GameConfig::ScenerySide);
  const float seenH = std::min(float(h) / scale, ch + 2 * GameConfig::SceneryAbove);
  auto centred = [&](float uw, float uh) {
    const float rw = uw * scale / float(w), rh = uh * scale / float(h);
    return plat::Rect{(1 - rw) / 2, (1 - rh) / 2, rw, rh};
  };
  _cam->viewport = centred(seenW, seenH);
  _cam->orthographicSize = seenH / 2;
  _playView = centred(cw, ch);
  // The roach at least 36 logical pixels long, however small the playfield is drawn.
  const float logical = scale / std::max(app->PixelRatio(), 0.01f);
  plat::Services::Active().Get<RoachScale>().k = std::clamp(36 / (GameConfig::RoachWidth * logical), 1.0f, 1.6f);
}

// ---------------------------------------------------------------- flow

void GameManager::SetStatus(GameStatus s) {
  // What start-up left for later is all there before anything but the start screen shows.
  if (s != GameStatus::Start) plat::Later::Finish();
  _status = s;
  _hud->SetStatus(s);
  ShowState();
}

void GameManager::ShowState() const {
  static constexpr const char* Names[] = {"start", "briefing", "playing", "paused", "complete", "victory", "over"};
  plat::Host::ShowState(Names[static_cast<int>(_status)]);
}

void GameManager::StartNewGame() {
  Progress::StartNewGame();
  // A first run learns the moves before level 1; without the night's file it goes straight on.
  if (Progress::FirstRun() && StartNight(Progress::TutorialKey)) return;
  StartLevel(1);
}

void GameManager::ContinueFromSave() { StartLevel(UnlockedLevel()); }

void GameManager::NextLevel() {
  // The daily kitchen leads nowhere: after it, the menu.
  if (_dailyOn) {
    GoToMenu();
    return;
  }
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
  // A watched run won nothing: what comes after it may still be shut to the player.
  if (_watched && !OpenToPlayer(next)) {
    BackToSelect();
    return;
  }
  StartNight(next);
}

void GameManager::RestartLevel() {
  if (_dailyOn)
    StartDaily(_dailyDate);
  else if (_watched && Def() && !OpenToPlayer(Def()->Key))
    BackToSelect();  // a replay of a night the player has not opened is only watched
  else if (!Def() || !StartNight(Def()->Key))
    StartLevel(LevelNumber());
}

void GameManager::AdvanceFromResult() {
  // The card's own ways: after the last night a bare confirm leaves for the menu, as it always has.
  const CardSteps& steps = _hud->OfferedSteps(_status);
  TakeStep(*this, _status == GameStatus::Victory ? steps.secondary : steps.primary);
}

CardSteps GameManager::StepsAfter(bool won, bool final) const {
  if (_watch)
    return {OpenToPlayer(Def()->Key) ? CardStep::YourTurn : CardStep::WatchAgain, CardStep::ToSelect,
            "result.replay_line"};
  // The daily kitchen is played from the level select, and has no next night.
  if (_dailyOn) return {CardStep::PlayAgain, CardStep::ToSelect, "result.daily_line"};
  if (won && !final) return {CardStep::NextNight, CardStep::ToMenu};
  // The whole campaign won: playing again starts it over; any other night is played again.
  const bool campaign = won && Def() && Def()->Chapter == 1;
  return {campaign ? CardStep::NewGame : CardStep::PlayAgain, CardStep::ToMenu};
}

bool GameManager::OpenToPlayer(const std::string& key) const {
  if (key == Progress::TutorialKey) return true;
  for (const NightInfo& n : Nights())
    if (n.Key == key) return n.Unlocked;
  return false;
}

void GameManager::BeginPlay() {
  if (_status != GameStatus::Briefing) return;
  SetStatus(GameStatus::Playing);
  _presenter.ShowCount(0);
  if (Sfx::Instance) Sfx::Instance->PlayMusic();
  const LevelDef& def = *Def();
  _run = RunRecord{0, LevelNumber(), def.Key, Settings::Current().speedPercent, _layoutChance, {}};
  _run.Frames.reserve(size_t(def.TimeLimit * 90));  // a steady frame of play allocates nothing
  _runEvents.clear();
  _lastChance.reset();
  _pauseClicked = false;
  _recording = true;
}

void GameManager::AskPause() {
  // A viewer's pause button leaves a replay, as their pause key does.
  if (_watch) {
    LeaveWatch();
    return;
  }
  // Outside the frame's command: the record marks it, so a replay pauses before the same frame.
  if (_recording) _pauseClicked = !_pauseClicked;
  TogglePause();
}

void GameManager::TogglePause() {
  if (_status == GameStatus::Playing)
    SetStatus(GameStatus::Paused);
  else if (_status == GameStatus::Paused)
    SetStatus(GameStatus::Playing);
}

void GameManager::ChangeSettings(const Settings& next) {
  SettingsStore::Change(next);
  _promptId = {};  // a lesson's words name the keys
  _hud->SettingsChanged();
}

void GameManager::ChooseLanguage(Lang lang) {
  ::ChooseLanguage(lang);
  plat::Prefs::Save();
  _promptId = {};
  RebuildHud();
}

// Every card reads its words as it is built: a new language is a new interface, shown where the
// player was (the settings card, over the start or the pause card).
void GameManager::RebuildHud() {
  plat::Node* old = _hud->GetNode();
  old->SetActive(false);
  old->Destroy();  // at the frame's end: the click that asked is still running in it
  _hud = GetNode()->CreateChild("Hud")->AddComponent<Hud>();
  _hud->Build(this);
  _presenter.Bind(&_rules, Effects, _hud, _stage, &_chance);
  _hud->SetBestScore(BestScore());
  _hud->RefreshTouchWords();
  _hud->FitScreen(_playView);
  _hud->SetStatus(_status);
  if (const LevelDef* def = Def(); def && _status == GameStatus::Paused)
    _hud->UpdateHud(_rules.State().FoodEaten, float(def->TargetFood), LevelNumber(), TimeLeft(), Score(),
                    Player ? Player->DashCooldown * 0.25f : 0, Player ? Player->DecoyCooldown / 10 : 0,
                    EscapeUnlocked(), def->ShownName(), Player && Player->IsHiding);
  _hud->ShowSettings();
}

void GameManager::ToggleFullscreen() {
  if (auto* app = plat::App::Instance()) app->SetFullscreen(!app->IsFullscreen());
}

void GameManager::GoToMenu() {
  _watch.reset();
  _watched.reset();
  _recording = false;
  _status = GameStatus::Start;
  _presenter.ShowCount(0);
  _presenter.ResetExit();
  _rules.ClearLevel();
  _presenter.HideSwat();
  if (Chef) Chef->Calm();  // he stays on the counter behind the menu
  _hud->SetStatus(GameStatus::Start);
  _hud->SetBestScore(BestScore());
  if (Sfx::Instance) Sfx::Instance->StopMusic();
  ShowState();
}

int GameManager::UnlockedLevel() { return Progress::UnlockedLevel(); }

int GameManager::BestScore() { return Progress::BestScore(); }

void GameManager::BeginRun(int level, uint32_t seed) {
  plat::Random::Seed(seed);
  StartLevel(level);
  BeginPlay();
  _run.Seed = seed;
}
