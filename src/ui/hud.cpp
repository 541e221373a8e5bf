#include "ui/hud.h"

Hud* Hud::Instance = nullptr;
bool Hud::ForceTouch = false;

void Hud::Build(GameManager* game) {
  Instance = this;
  _game = game;
}
void Hud::OnDestroy() { if (Instance == this) Instance = nullptr; }
void Hud::SetBestScore(int best) { _bestText = "最高分  " + std::to_string(best); }
void Hud::SetStatus(GameStatus status) { _status = status; }
void Hud::ShowBriefing(const LevelDef&) {}
void Hud::UpdateHud(float, float, int, float, int, float, float, bool, const std::string&, bool) {}
void Hud::ShowToast(const std::string& message) { _toastText = message; }
void Hud::SetGameOver(const std::string& title, const std::string& sub, const std::string& hint) {
  _overTitle = title;
  _overSub = sub;
  _overHint = hint;
}
void Hud::ShowResults(int, int) {}
void Hud::ShowVictoryScore(int) {}
void Hud::TickInput() {
  _moveAxis = {};
  _dashPressed = _decoyPressed = false;
}
