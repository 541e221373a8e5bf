// The six full-screen panels, which of them each game state shows, and the texts they carry.
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"
#include "ui/menu_actions.h"

namespace {
using plat::TextAlign;

const Color PrimaryBg{0.85f, 0.5f, 0.05f, 1};
const Color PrimaryFg{0.06f, 0.04f, 0.03f, 1};
const Color SecondaryBg{0.24f, 0.16f, 0.11f, 1};
const Color SecondaryFg{0.99f, 0.85f, 0.55f, 1};

const std::string& TextOf(const plat::Label* label) {
  static const std::string empty;
  return label ? label->Text() : empty;
}
}  // namespace

// ---- building --------------------------------------------------------------------------------

void Hud::BuildLevelComplete(plat::Node* canvas) {
  _levelComplete = Panel(canvas, "LevelComplete", {0.02f, 0.06f, 0.04f, 0.82f});
  plat::RectTransform* card = Card(_levelComplete, 560, 400);
  Box(card, {0.13f, 0.12f, 0.07f, 0.98f});
  plat::Node* c = card->GetNode();
  Label(c, "过关！", 34, {0.99f, 0.85f, 0.3f, 1}, 0, 26, 560, 46, TextAlign::MiddleCenter, true);
  _completeStars = Label(c, "★ ★ ★", 46, {1, 0.85f, 0.2f, 1}, 0, 78, 560, 60, TextAlign::MiddleCenter, true);
  _completeScore = Label(c, "得分 +0", 22, Color::White(), 0, 148, 560, 32, TextAlign::MiddleCenter, true);
  Label(c, "下一关：更忙乱的厨房，更敏捷的厨师。", 14, {0.9f, 0.82f, 0.7f, 1}, 0, 188, 560, 24, TextAlign::MiddleCenter,
        false);
  _nextButton = MakeButton(
      c, "下一关", 160, 268, 240, 54, PrimaryBg, PrimaryFg, [this] { _game->NextLevel(); }, 20);
  MakeButton(
      c, "主菜单", 160, 332, 240, 42, SecondaryBg, SecondaryFg, [this] { _game->GoToMenu(); }, 14);
}

void Hud::BuildVictory(plat::Node* canvas) {
  _victory = Panel(canvas, "Victory", {0.04f, 0.03f, 0.01f, 0.84f});
  plat::RectTransform* card = Card(_victory, 600, 420);
  Box(card, {0.16f, 0.11f, 0.05f, 0.99f});
  plat::Node* c = card->GetNode();
  Label(c, "厨房已被攻陷！", 32, {1, 0.85f, 0.2f, 1}, 0, 26, 600, 48, TextAlign::MiddleCenter, true);
  _victoryStars = Label(c, "★ ★ ★", 48, {1, 0.85f, 0.2f, 1}, 0, 80, 600, 62, TextAlign::MiddleCenter, true);
  _victoryScore = Label(c, "总分  0", 24, Color::White(), 0, 154, 600, 34, TextAlign::MiddleCenter, true);
  Label(c, "亨利大厨还在纳闷：晚饭到底去哪了？", 14, {0.92f, 0.84f, 0.7f, 1}, 0, 196, 600, 24, TextAlign::MiddleCenter,
        false);
  MakeButton(
      c, "再玩一次", 180, 276, 240, 54, PrimaryBg, PrimaryFg, [this] { _game->StartNewGame(); }, 20);
  _victoryMenuButton = MakeButton(
      c, "主菜单", 180, 342, 240, 42, SecondaryBg, SecondaryFg, [this] { _game->GoToMenu(); }, 14);
}

void Hud::BuildGameOver(plat::Node* canvas) {
  _gameOver = Panel(canvas, "GameOver", {0.08f, 0.01f, 0.01f, 0.84f});
  plat::RectTransform* card = Card(_gameOver, 560, 360);
  Box(card, {0.18f, 0.07f, 0.06f, 0.99f});
  plat::Node* c = card->GetNode();
  _overTitle = Label(c, "被拍扁了！", 38, {1, 0.45f, 0.4f, 1}, 0, 30, 560, 54, TextAlign::MiddleCenter, true);
  _overSub = Label(c, "这场抢劫到此为止……暂时。", 16, {0.95f, 0.82f, 0.75f, 1}, 0, 96, 560, 26, TextAlign::MiddleCenter,
                   false);
  _overHint = Label(c, "提示：让锅挡在你和亨利的视线之间。", 14, {0.85f, 0.72f, 0.66f, 1}, 0, 128, 560, 24,
                    TextAlign::MiddleCenter, false);
  _retryButton = MakeButton(
      c, "再试一次", 160, 190, 240, 54, PrimaryBg, PrimaryFg, [this] { _game->RestartLevel(); }, 20);
  MakeButton(
      c, "主菜单", 160, 258, 240, 42, {0.24f, 0.13f, 0.1f, 1}, {0.99f, 0.85f, 0.8f, 1}, [this] { _game->GoToMenu(); },
      14);
}

// ---- showing ---------------------------------------------------------------------------------

void Hud::SetStatus(GameStatus status) {
  _status = status;
  if (status == GameStatus::Start) _start.Refresh();
  SetActive(_hudRoot, status == GameStatus::Briefing || status == GameStatus::Paused || status == GameStatus::Playing);
  ShowScreen(_start, status == GameStatus::Start);
  if (status != GameStatus::Briefing) _howTo.Hide();
  ShowScreen(_briefing, status == GameStatus::Briefing);
  ShowScreen(_pause, status == GameStatus::Paused);
  ShowPanel(_levelComplete, status == GameStatus::LevelComplete);
  ShowPanel(_victory, status == GameStatus::Victory);
  ShowPanel(_gameOver, status == GameStatus::GameOver);
  SetActive(_hint, false);
  SetActive(_toast, false);
  bool touch = plat::Input::IsMobilePlatform() || ForceTouch;
  SetActive(_touchRoot, status == GameStatus::Playing && touch);
  PlaceTopBar(status == GameStatus::Paused);
  RefreshTurnNote();
  _briefing.ResetButton();
  ResetFocus();
}

void Hud::PlaceTopBar(bool overPause) {
  // Over the pause panel's dim the bar's sound glyphs stay pressable while paused; elsewhere the
  // panels cover it as built.
  if (!_hudRoot || !_pause.Panel()) return;
  const size_t bar = _hudRoot->SiblingIndex(), pause = _pause.Panel()->SiblingIndex();
  if (overPause && bar < pause)
    _hudRoot->SetSiblingIndex(pause);
  else if (!overPause && bar > pause)
    _hudRoot->SetSiblingIndex(_topBarPlace);
}

void Hud::ShowBriefing(const LevelDef& def) {
  _howTo.Hide();
  _briefing.ShowLevel(def);
}

void Hud::ShowHowTo() {
  ShowScreen(_start, false);
  ShowScreen(_briefing, true);
  _howTo.Show();
  ResetFocus();
}

void Hud::LeaveHowTo() {
  if (_howTo.Shown()) SetStatus(GameStatus::Start);
}

void Hud::OnGoButton() {
  // In the how-to view the game is still at the start screen: the card's button leads back there.
  if (_howTo.Shown()) {
    LeaveHowTo();
    return;
  }
  _game->BeginPlay();
}

std::string Hud::StarString(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "★ " : "☆ ";
  s.pop_back();
  return s;
}

void Hud::ShowResults(int stars, int earned) {
  if (_completeStars) {
    _completeStars->SetText(StarString(stars));
    if (_completeScore) _completeScore->SetText("得分 +" + std::to_string(earned));
  }
  if (_victoryStars) _victoryStars->SetText(StarString(stars));
  _completeRow.Earned = _victoryRow.Earned = std::clamp(stars, 0, 3);
  _completeCount.Target = earned;
}

void Hud::ShowVictoryScore(int total) {
  if (_victoryScore) _victoryScore->SetText("总分  " + std::to_string(total));
  _victoryCount.Target = total;
}

void Hud::SetBestScore(int best) { _start.SetBestScore(best); }

void Hud::SetGameOver(std::string_view title, std::string_view sub, std::string_view hint) {
  if (_overTitle) _overTitle->SetText(title);
  if (_overSub) _overSub->SetText(sub);
  if (_overHint) _overHint->SetText(hint);
}

const std::string& Hud::BestText() const { return _start.BestText(); }
const std::string& Hud::OverTitle() const { return TextOf(_overTitle); }
const std::string& Hud::OverSub() const { return TextOf(_overSub); }
const std::string& Hud::OverHint() const { return TextOf(_overHint); }
const std::string& Hud::ToastText() const { return TextOf(_toastText); }
