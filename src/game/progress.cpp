#include "game/progress.h"

#include <algorithm>

#include "data/levels.h"
#include "platform/prefs.h"

int Progress::UnlockedLevel() { return std::clamp(plat::Prefs::GetInt("sh_unlocked", 1), 1, Levels::Count()); }

int Progress::BestScore() { return plat::Prefs::GetInt("sh_best", 0); }

void Progress::StartNewGame() { plat::Prefs::SetInt("sh_unlocked", std::max(1, UnlockedLevel())); }

bool Progress::StoreWin(int score, int level) {
  if (score > BestScore()) plat::Prefs::SetInt("sh_best", score);
  if (UnlockedLevel() < level + 1) plat::Prefs::SetInt("sh_unlocked", std::min(level + 1, Levels::Count()));
  return plat::Prefs::Save();
}
