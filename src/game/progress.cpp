/*
 * Keeps the game's progress as integers in the prefs, where a missing entry reads as its default.
 * StoreNightWin hands the campaign's nights to StoreWin and treats the other chapters itself,
 * while the daily kitchen keeps one day paired with one time. The methods that record a win return
 * what Save returned, or true when there was nothing to write.
 */
#include "game/progress.h"

#include <algorithm>
#include <cmath>

#include "data/levels.h"
#include "platform/prefs.h"

int Progress::UnlockedLevel() { return std::clamp(plat::Prefs::GetInt("sh_unlocked", 1), 1, Levels::Count()); }

int Progress::BestScore() { return plat::Prefs::GetInt("sh_best", 0); }

void Progress::StartNewGame() { plat::Prefs::SetInt("sh_unlocked", std::max(1, UnlockedLevel())); }

bool Progress::StoreWin(int score, int level) {
  if (score > BestScore()) plat::Prefs::SetInt("sh_best", score);
  // Winning level 3 stores 4. An earlier level won again lowers nothing, and the min stops the
  // last level from unlocking one past the end.
  if (UnlockedLevel() < level + 1) plat::Prefs::SetInt("sh_unlocked", std::min(level + 1, Levels::Count()));
  return plat::Prefs::Save();
}

int Progress::DailyBest(int stamp) {
  return plat::Prefs::GetInt("sh_daily_day", 0) == stamp ? plat::Prefs::GetInt("sh_daily_best", 0) : 0;
}

bool Progress::StoreDailyTime(int stamp, float seconds) {
  // At least 1 ms, because DailyBest returns 0 for no time; 61.5 s is kept as 61500.
  const int ms = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
  const int best = DailyBest(stamp);
  if (best > 0 && best <= ms) return true;
  plat::Prefs::SetInt("sh_daily_day", stamp);
  plat::Prefs::SetInt("sh_daily_best", ms);
  return plat::Prefs::Save();
}

bool Progress::StoreNightWin(int score, const LevelDef& night) {
  if (night.Chapter == 1) {
    // Set before StoreWin, whose Save then writes this too.
    if (night.Number >= Levels::Count()) plat::Prefs::SetInt("sh_ch2", 1);
    return StoreWin(score, night.Number);
  }
  // The teaching night is practice: its score is no record.
  if (night.Chapter == 0) return true;
  if (score > BestScore()) plat::Prefs::SetInt("sh_best", score);
  return plat::Prefs::Save();
}

bool Progress::Chapter2Unlocked() { return plat::Prefs::GetInt("sh_ch2", 0) == 1; }

bool Progress::FirstRun() {
  const bool first =
      plat::Prefs::GetInt("sh_tutorial", 0) == 0 && BestScore() == 0 && plat::Prefs::GetInt("sh_unlocked", 1) <= 1;
  if (first) {
    plat::Prefs::SetInt("sh_tutorial", 1);
    plat::Prefs::Save();
  }
  return first;
}
