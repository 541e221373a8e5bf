// Play's public operations, a frame's step, and the events the controller takes itself (the
// status, the result card's guard, progress) before presentation shows them.
#include "actors/player_roach.h"
#include "data/settings.h"
#include "data/text.h"
#include "game/game_manager.h"
#include "game/progress.h"
#include "game/records.h"
#include "game/replay_file.h"
#include "platform/log.h"
#include "platform/system/files.h"
#include "ui/hud.h"
#include "ui/key_words.h"

void GameManager::PlayFrame(float dt, const PlayerCommand& command) {
  if (_status != GameStatus::Playing || !Player) return;
  _rules.Step(dt, command);
  if (!_rules.State().Over) _presenter.AfterTick(dt);
  if (const TutorialCoach* coach = _rules.Coach()) {
    const std::string_view id = coach->PromptId();
    // Worded once a lesson (and again after the keys change), not every frame.
    if (id != _promptId) {
      _promptId = id;
      _prompt = id.empty() ? std::string() : KeyWords::Prompt(id, Settings::Current().keys);
    }
    _hud->ShowPrompt(_status != GameStatus::Playing ? std::string_view() : std::string_view(_prompt));
  }
}

void GameManager::TickGame(float dt, Vec2 move) { PlayFrame(dt, PlayerCommand{.Move = move}); }

void GameManager::StepSwat(float dt) {
  const bool coming = _rules.SwatPending();
  _rules.StepSwat(dt);
  if (coming) _presenter.ShowSwatMarker();
}

void GameManager::OnPlayEvent(const PlayEvent& event) {
  if (_recording) _runEvents.push_back(event);
  if (const auto* won = std::get_if<play::Won>(&event)) {
    if (!_watch)
      KeepWin(*won);
    else  // a replay watched wins nothing: its card says only why stars were missed
      _hud->ShowRecordLines(Records::MissedStars(won->Stars, Detections()), "");
    _status = won->Final ? GameStatus::Victory : GameStatus::LevelComplete;
    _hud->OfferSteps(_status, StepsAfter(true, won->Final));
    _resultCooldown = 0.6f;
  } else if (std::holds_alternative<play::Lost>(event)) {
    _status = GameStatus::GameOver;
    _hud->OfferSteps(_status, StepsAfter(false, false));
    _resultCooldown = 0.6f;
  }
  _presenter.Show(event);
  // The page drops its Back entry once the level is over.
  if (std::holds_alternative<play::Won>(event) || std::holds_alternative<play::Lost>(event)) ShowState();
  if (const auto* lost = std::get_if<play::Lost>(&event)) {
    _message.assign("[Game] Lost: ").append(lost->Reason);
    plat::Log::Info(_message);
  }
}

void GameManager::TellUnsaved() {
  if (_toldUnsaved) return;
  _toldUnsaved = true;  // the log says where; the player hears it once
  _hud->ShowToast(Text::Get("hud.unsaved"));
}

void GameManager::KeepWin(const play::Won& won) {
  const int speed = Settings::Current().speedPercent;
  // The daily kitchen keeps only its day's best time, and only at full speed; the campaign's
  // progress and records are not its business.
  if (_dailyOn) {
    if (speed == 100 && !Progress::StoreDailyTime(_dailyDate.Stamp(), Def()->TimeLimit - TimeLeft())) TellUnsaved();
    _lastMiss = Records::MissedStars(won.Stars, Detections());
    _lastNews.clear();
    _hud->ShowRecordLines(_lastMiss, _lastNews);
    return;
  }
  // The teaching night is practice: no records, no replay.
  if (Def()->Chapter == 0) {
    if (!Progress::StoreNightWin(won.Total, *Def())) TellUnsaved();
    return;
  }
  const WinResult result{won.Earned, Def()->TimeLimit - TimeLeft(), won.Stars, Detections()};
  const RecordNews news = Records::Store(Def()->Key, speed, result);
  _lastMiss = Records::MissedStars(won.Stars, Detections());
  _lastNews = Records::NewsLine(news, result);
  _hud->ShowRecordLines(_lastMiss, _lastNews);
  if (!Progress::StoreNightWin(won.Total, *Def())) TellUnsaved();
  // The best run is the best score's; the first win is the best so far.
  if (!news.First && !news.Score) return;
  const std::filesystem::path file = ReplayFile::PathFor(Def()->Key, speed);
  if (file.empty()) return;                                // progress kept in memory only: no replays on disk either
  if (_run.Frames.size() > ReplayFile::MaxFrames) return;  // a file the reader would refuse
  if (!ReplayFile::Save(file, _run)) plat::Log::Warn("[Game] Cannot keep the replay in " + plat::PathToUtf8(file));
}

// ---------------------------------------------------------------- the level select and replays

std::vector<NightInfo> GameManager::Nights() const {
  std::vector<NightInfo> nights;
  const int unlocked = UnlockedLevel();
  const int speed = Settings::Current().speedPercent;
  const bool chapter2 = Progress::Chapter2Unlocked();
  // Won at either speed: a night once beaten stays beaten.
  auto won = [](const std::string& key) { return Records::Read(key, 100).Won() || Records::Read(key, 75).Won(); };
  for (int chapter : {1, 2}) {
    if (chapter == 2 && !chapter2) continue;  // the select says once what opens the chapter
    std::string previous;                     // within a chapter, a night opens when the one before it is won
    for (const auto& def : Levels::Chapter(chapter)) {
      NightInfo n;
      n.Key = def->Key, n.Number = def->Number, n.Chapter = def->Chapter, n.Name = std::string(def->ShownName());
      if (chapter == 1) {
        n.Unlocked = def->Number <= unlocked;
        if (!n.Unlocked) n.Locked = Text::Format("select.locked", {std::to_string(def->Number - 1)});
      } else {
        n.Unlocked = chapter2 && (previous.empty() || won(previous));
        if (!n.Unlocked) n.Locked = Text::Format("select.locked", {std::to_string(def->Number - 1)});
      }
      previous = def->Key;
      const NightRecord r = Records::Read(def->Key, speed);
      n.Won = r.Won();
      n.BestScore = r.Score, n.BestTimeCs = r.TimeCs, n.Stars = r.Stars, n.Unseen = r.Unseen;
      const std::filesystem::path file = ReplayFile::PathFor(def->Key, speed);
      std::error_code ec;
      n.HasReplay = n.Won && !file.empty() && std::filesystem::is_regular_file(file, ec);
      nights.push_back(std::move(n));
    }
  }
  return nights;
}

bool GameManager::PlayNight(const std::string& key) {
  for (const NightInfo& n : Nights()) {
    if (n.Key != key) continue;
    if (!n.Unlocked) return false;
    return StartNight(n.Key);
  }
  return false;
}

bool GameManager::WatchReplay(const std::string& key) {
  const ReplayRead read = ReplayFile::Load(ReplayFile::PathFor(key, Settings::Current().speedPercent));
  if (!read.Run || read.Run->Night != key) {
    plat::Log::Warn("[Game] Replay of night " + key + " refused: " + (read.Run ? "another night's" : read.Error));
    _hud->ShowToast(Text::Get(read.OtherBuild ? "select.replay_other_build" : "select.replay_damaged"));
    return false;
  }
  return Watch(*read.Run);
}

bool GameManager::Watch(const RunRecord& run) {
  const auto def = Levels::Find(run.Night);
  if (!def || def->Number != run.Level || run.Frames.empty()) return false;
  plat::Random::Restore(run.Layout);
  StartNight(run.Night);
  BeginPlay();
  _watch = Watched{run, 0};
  _watched = run;
  // The way out is the pause key as bound now.
  _hud->ShowToast(
      Text::Format("select.watching", {SettingsScreen::KeyName(Settings::Current().keys.KeyOf(Action::Pause))}));
  return true;
}

const RunFrame* GameManager::NextWatched(const PlayerCommand& devices) {
  if (!_watch) return nullptr;
  if (devices.Pause) {  // the viewer's own pause key leaves for the level select
    LeaveWatch();
    return nullptr;
  }
  if (_status != GameStatus::Playing && _status != GameStatus::Paused) return nullptr;
  const RunFrame& f = _watch->Run.Frames[_watch->At++];
  if (f.Chance) plat::Random::Restore(*f.Chance);
  if (f.PauseClicked) TogglePause();
  _pauseClicked = f.PauseClicked;  // recorded again as it was
  return &f;
}

void GameManager::LeaveWatch() { BackToSelect(); }

void GameManager::BackToSelect() {
  GoToMenu();
  _hud->ShowSelect();
}

void GameManager::WatchAgain() {
  if (!_watched) {
    BackToSelect();
    return;
  }
  const RunRecord run = *_watched;  // laying the night out again lets go of the kept one
  if (!Watch(run)) BackToSelect();
}

void GameManager::RecordFrame(float dt, const PlayerCommand& command) {
  _recordedThisFrame = false;
  if (!_recording || (_status != GameStatus::Playing && _status != GameStatus::Paused)) return;
  // Paused, nothing moves in play: only a frame that ends the pause is kept, so a run left paused
  // for an hour is no longer than one that was not.
  if (_status == GameStatus::Paused && !command.Pause && !_pauseClicked) return;
  _recordedThisFrame = true;
  RunFrame f{dt, command, std::nullopt, _pauseClicked};
  _pauseClicked = false;
  const plat::Random::State now = plat::Random::Save();
  if (_run.Frames.empty() || !_lastChance || *_lastChance != now) f.Chance = now;
  _run.Frames.push_back(f);
}

void GameManager::TryDash() {
  if (_status == GameStatus::Playing) _rules.Dash();
}

void GameManager::TryDecoy() {
  if (_status == GameStatus::Playing) _rules.ThrowDecoys();
}

void GameManager::SweepFood(int count) { _rules.SweepFood(count); }

bool GameManager::IsBlockedByCover(Vec2 from, Vec2 to) const { return _rules.BlocksSight(from, to); }

void GameManager::RegisterDetection() { _rules.CountDetection(); }

bool GameManager::TelegraphActive() const { return _rules.SwatPending(); }

void GameManager::BeginSwat(Vec2 target, float telegraphTime) { _rules.StartSwat(target, telegraphTime); }

void GameManager::DebugSwat() {
  if (_status == GameStatus::Playing)
    _rules.Lose("debug", Text::Get("game_over.swat_title"), Text::Get("game_over.swat_sub"),
                Text::Get("game_over.swat_hint"));
}

void GameManager::DebugSweep() { SweepFood(2); }

void GameManager::DebugTimeout() {
  if (_status == GameStatus::Playing)
    _rules.Lose("timeout", Text::Get("game_over.timeout_title"), Text::Get("game_over.timeout_target"),
                Text::Get("game_over.timeout_hint"));
}
