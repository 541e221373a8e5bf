// The progress kept between runs: the best score and the furthest level unlocked.
#pragma once

struct Progress {
  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();
  static void StartNewGame();                  // a first run unlocks level 1
  static bool StoreWin(int score, int level);  // a better best, the next level unlocked; false when not saved
  // The daily kitchen's best time on the day `stamp` (YYYYMMDD), in milliseconds; 0 when none.
  static int DailyBest(int stamp);
  // A win of that day's kitchen in this many seconds: kept when it is the day's first or its best;
  // another day's best goes. False when not saved.
  static bool StoreDailyTime(int stamp, float seconds);
};
