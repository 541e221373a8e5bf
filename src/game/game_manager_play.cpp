// Play's public operations, a frame's step, and the events the controller takes itself (the
// status, the result card's guard, progress) before presentation shows them.
#include "actors/player_roach.h"
#include "data/text.h"
#include "game/game_manager.h"
#include "game/progress.h"
#include "platform/log.h"
#include "ui/hud.h"

void GameManager::PlayFrame(float dt, const PlayerCommand& command) {
  if (_status != GameStatus::Playing || !Player) return;
  _rules.Step(dt, command);
  if (!_rules.State().Over) _presenter.AfterTick(dt);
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
    // The daily kitchen keeps its own best time; the campaign's progress is not its business.
    const bool saved = _dailyOn ? Progress::StoreDailyTime(_dailyDate.Stamp(), Def()->TimeLimit - TimeLeft())
                                : Progress::StoreWin(won->Total, LevelNumber());
    if (!saved && !_toldUnsaved) {
      _toldUnsaved = true;  // the log says where; the player hears it once
      _hud->ShowToast(Text::Get("hud.unsaved"));
    }
    _status = won->Final ? GameStatus::Victory : GameStatus::LevelComplete;
    _resultCooldown = 0.6f;
  } else if (std::holds_alternative<play::Lost>(event)) {
    _status = GameStatus::GameOver;
    _resultCooldown = 0.6f;
  }
  _presenter.Show(event);
  if (const auto* lost = std::get_if<play::Lost>(&event)) {
    _message.assign("[Game] Lost: ").append(lost->Reason);
    plat::Log::Info(_message);
  }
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
