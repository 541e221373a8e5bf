// The interface (placeholder until the canvas lands): remembers what it was told to show.
#pragma once

#include <string>

#include "game/game_config.h"
#include "game/game_status.h"
#include "game/levels.h"
#include "platform/scene.h"

class GameManager;

class Hud : public plat::Behaviour {
 public:
  static Hud* Instance;
  static bool ForceTouch;                       // "-touch": touch controls on any platform

  void Build(GameManager* game);
  void SetBestScore(int best);
  void SetStatus(GameStatus status);
  void ShowBriefing(const LevelDef& def);
  void UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                 float decoyRatio, bool escapeUnlocked, const std::string& levelName, bool isHiding);
  void ShowToast(const std::string& message);
  void SetGameOver(const std::string& title, const std::string& sub, const std::string& hint);
  void ShowResults(int stars, int earned);
  void ShowVictoryScore(int total);
  void TickInput();
  Vec2 MoveAxis() const { return _moveAxis; }
  bool DashPressed() const { return _dashPressed; }
  bool DecoyPressed() const { return _decoyPressed; }
  bool TouchControlsVisible() const { return false; }

  GameStatus ShownStatus() const { return _status; }
  const std::string& BestText() const { return _bestText; }
  const std::string& OverTitle() const { return _overTitle; }
  const std::string& OverSub() const { return _overSub; }
  const std::string& OverHint() const { return _overHint; }
  const std::string& ToastText() const { return _toastText; }

 protected:
  void OnDestroy() override;

 private:
  GameManager* _game = nullptr;
  GameStatus _status = GameStatus::Start;
  Vec2 _moveAxis;
  bool _dashPressed = false, _decoyPressed = false;
  std::string _bestText, _overTitle, _overSub, _overHint, _toastText;
};
