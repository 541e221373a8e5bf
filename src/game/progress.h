// The progress kept between runs: the best score, the furthest level unlocked, chapter two and
// the teaching night.
#pragma once

#include <string>

#include "play/tutorial_coach.h"

struct LevelDef;

struct Progress {
  static inline const std::string TutorialKey{TutorialCoach::Key};

  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();
  static void StartNewGame();                  // a first run unlocks level 1
  static bool StoreWin(int score, int level);  // a better best, the next level unlocked; false when not saved
  // The daily kitchen's best time on the day `stamp` (YYYYMMDD), in milliseconds; 0 when none.
  static int DailyBest(int stamp);
  // A win of that day's kitchen in this many seconds: kept when it is the day's first or its best;
  // another day's best goes. False when not saved.
  static bool StoreDailyTime(int stamp, float seconds);
  // Any night's win: the campaign's as StoreWin, its last level opening chapter two; later
  // chapters keep only a better best score, the teaching night nothing. False when not saved.
  static bool StoreNightWin(int score, const LevelDef& night);
  static bool Chapter2Unlocked();
  // Nothing won yet and the teaching night never offered; asking marks it offered.
  static bool FirstRun();
};
