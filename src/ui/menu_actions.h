// What the menus ask of the game: the level flow their buttons start, and the stored progress they
// show. The controller implements it; the interface knows nothing else of the controller.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include "data/settings.h"
#include "data/text.h"

// One night as the level select shows it.
struct NightInfo {
  std::string Key;
  int Number = 0;
  int Chapter = 1;
  std::string Name;
  bool Unlocked = false;
  std::string Locked;  // what unlocks it, while locked
  bool Won = false;    // the records below mean something
  int BestScore = 0;
  int BestTimeCs = 0;
  int Stars = 0;
  bool Unseen = false;
  bool HasReplay = false;
};

// Where a result card's button leads. The controller picks them as the card comes up, since only
// it knows whether the night was a daily kitchen or a watched replay and what comes after it.
enum class CardStep {
  NextNight,   // on through the chapter
  NewGame,     // after the campaign's last night: the campaign from its first
  PlayAgain,   // the night just played, again
  YourTurn,    // after a replay: play the night watched
  WatchAgain,  // after a replay: the same run once more
  ToSelect,    // the level select
  ToMenu,      // the start card
};

struct CardSteps {
  CardStep primary = CardStep::NextNight, secondary = CardStep::ToMenu;
  std::string_view line = {};  // the won card's line under the score by text id; empty keeps the card's own
};

class MenuActions {
 public:
  virtual void StartNewGame() = 0;      // the start screen's first button, the victory card's replay
  virtual void ContinueFromSave() = 0;  // the start screen's continue button
  virtual void BeginPlay() = 0;         // the briefing's go button
  virtual void NextLevel() = 0;
  virtual void RestartLevel() = 0;
  virtual void GoToMenu() = 0;
  virtual void TogglePause() = 0;
  virtual void AskPause() { TogglePause(); }              // a pause button's click
  virtual void ChangeSettings(const Settings& next) = 0;  // stored and in effect at once
  virtual void ChooseLanguage(Lang lang) = 0;             // likewise, and remembered for the next start
  virtual void ToggleFullscreen() = 0;
  virtual void StartTutorial() = 0;             // the how-to card's teaching-night button
  virtual int StoredUnlockedLevel() const = 0;  // the level the continue button names, 1 or more
  virtual int StoredBestScore() const = 0;
  // The level select.
  virtual std::vector<NightInfo> Nights() const = 0;
  virtual bool PlayNight(const std::string& key) = 0;    // false when it is locked
  virtual bool WatchReplay(const std::string& key) = 0;  // false when there is none to watch
  virtual bool DailyOffered() const = 0;
  virtual void StartDaily() = 0;
  // After a watched replay.
  virtual void WatchAgain() = 0;
  virtual void BackToSelect() = 0;  // the start card with the level select open

 protected:
  ~MenuActions() = default;
};

// What pressing a card's button for `step` asks of the game.
inline void TakeStep(MenuActions& game, CardStep step) {
  switch (step) {
    case CardStep::NextNight: game.NextLevel(); break;
    case CardStep::NewGame: game.StartNewGame(); break;
    case CardStep::PlayAgain:
    case CardStep::YourTurn: game.RestartLevel(); break;
    case CardStep::WatchAgain: game.WatchAgain(); break;
    case CardStep::ToSelect: game.BackToSelect(); break;
    case CardStep::ToMenu: game.GoToMenu(); break;
  }
}
