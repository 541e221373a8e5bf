// The six full-screen panels, which of them each game state shows, and the texts they carry.
#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"
#include "ui/menu_actions.h"

namespace {
using plat::TextAlign;

// Switches the cards to match the game state and passes texts, stars and scores to them. SetStatus
// stores the state, shows or hides each card by comparing against it, then resets the focus. The
// how-to is the exception: it borrows the briefing card while the state stays Start, so
// _howTo.Shown() tells the two uses apart.
const Color PrimaryBg{0.85f, 0.5f, 0.05f, 1};
const Color PrimaryFg{0.06f, 0.04f, 0.03f, 1};
const Color SecondaryBg{0.24f, 0.16f, 0.11f, 1};
const Color SecondaryFg{0.99f, 0.85f, 0.55f, 1};

}  // namespace

// ---- building --------------------------------------------------------------------------------

// ---- showing ---------------------------------------------------------------------------------

void Hud::SetStatus(GameStatus status) {
  _status = status;
  if (status == GameStatus::Start) _start.Refresh();
  SetActive(_topBar.Root(),
            status == GameStatus::Briefing || status == GameStatus::Paused || status == GameStatus::Playing);
  ShowScreen(_start, status == GameStatus::Start);
  // Briefing is left out because ShowBriefing hides the how-to itself before filling in the level.
  if (status != GameStatus::Briefing) _howTo.Hide();
  ShowScreen(_briefing, status == GameStatus::Briefing);
  ShowScreen(_pause, status == GameStatus::Paused);
  ShowScreen(_complete, status == GameStatus::LevelComplete);
  ShowScreen(_victory, status == GameStatus::Victory);
  ShowScreen(_gameOver, status == GameStatus::GameOver);
  _notices.Hide();
  bool touch = plat::Input::IsMobilePlatform() || ForceTouch;
  SetActive(_touch.Root(), status == GameStatus::Playing && touch);
  _topBar.PlaceOver(_pause.Panel(), status == GameStatus::Paused);
  RefreshTurnNote();
  _briefing.ResetButton();
  // Must come after _status and the how-to are settled, since FirstFocus picks the button from
  // both. It also stamps the frame, so the key press that led here does not press a button too.
  ResetFocus();
}

void Hud::ShowBriefing(const LevelDef& def) {
  _howTo.Hide();
  _briefing.ShowLevel(def);
}

void Hud::ShowHowTo() {
  ShowScreen(_start, false);
  ShowScreen(_briefing, true);
  _howTo.Show();
  // Runs after _howTo.Show(), or FirstFocus would still choose the start card's button.
  ResetFocus();
}

void Hud::LeaveHowTo() {
  // The guard keeps a stray call during another state from throwing the interface back to the
  // start screen.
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

void Hud::ShowResults(int stars, int earned) {
  _complete.SetStars(stars);
  _complete.SetScore(earned);
  // Victory takes only the stars here; its score is the total, set through ShowVictoryScore.
  _victory.SetStars(stars);
}

void Hud::ShowVictoryScore(int total) { _victory.SetScore(total); }

void Hud::SetBestScore(int best) { _start.SetBestScore(best); }

void Hud::SetGameOver(std::string_view title, std::string_view sub, std::string_view hint) {
  _gameOver.Set(title, sub, hint);
}

const std::string& Hud::BestText() const { return _start.BestText(); }
const std::string& Hud::OverTitle() const { return _gameOver.Title(); }
const std::string& Hud::OverSub() const { return _gameOver.Sub(); }
const std::string& Hud::OverHint() const { return _gameOver.Hint(); }
const std::string& Hud::ToastText() const { return _notices.ToastText(); }
