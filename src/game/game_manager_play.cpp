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
  if (const TutorialCoach* coach = _rules.Coach()) {
    const std::string_view id = coach->PromptId();
    _hud->ShowPrompt(id.empty() || _status != GameStatus::Playing ? std::string_view() : Text::Get(id));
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
    if (!Progress::StoreNightWin(won->Total, *Def()) && !_toldUnsaved) {
      _toldUnsaved = true;  // the log says where; the player hears it once
      _hud->ShowToast("进度无法保存：存档文件夹不可写。");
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
    _rules.Lose("debug", PlayRules::SwatTitle, PlayRules::SwatSub, PlayRules::SwatHint);
}

void GameManager::DebugSweep() { SweepFood(2); }

void GameManager::DebugTimeout() {
  if (_status == GameStatus::Playing)
    _rules.Lose("timeout", PlayRules::TimeoutTitle, "60 秒内没吃够目标分数，晚饭保住了。", PlayRules::TimeoutHint);
}
