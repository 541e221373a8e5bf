// What the menus ask of the game: the level flow their buttons start, and the stored progress they
// show. The controller implements it; the interface knows nothing else of the controller.
#pragma once

class MenuActions {
 public:
  virtual void StartNewGame() = 0;      // the start screen's first button, the victory card's replay
  virtual void ContinueFromSave() = 0;  // the start screen's continue button
  virtual void BeginPlay() = 0;         // the briefing's go button
  virtual void NextLevel() = 0;
  virtual void RestartLevel() = 0;
  virtual void GoToMenu() = 0;
  virtual void TogglePause() = 0;
  virtual void StartTutorial() = 0;             // the how-to card's teaching-night button
  virtual int StoredUnlockedLevel() const = 0;  // the level the continue button names, 1 or more
  virtual int StoredBestScore() const = 0;

 protected:
  ~MenuActions() = default;
};
