// The progress kept between runs: the best score and the furthest level unlocked.
#pragma once

struct Progress {
  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();
  static void StartNewGame();                  // a first run unlocks level 1
  static bool StoreWin(int score, int level);  // a better best, the next level unlocked; false when not saved
};
