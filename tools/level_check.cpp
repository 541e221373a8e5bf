// Plays every night with the level checker over many seeds and prints the README's table: how
// often the planner wins it, how fast, and whether sitting under one cover all night is safe.
//
//   level_check [--seeds N] [--first S] [KEY...]     (default: 200 seeds from 1, every night)
//   level_check --daily FROM DAYS [--seeds N]        the daily kitchens of DAYS days from FROM
//                                                    (YYYY-MM-DD), one line each
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/daily_kitchen.h"
#include "checker/level_checker.h"
#include "data/levels.h"

namespace {
// The campaign, then the second chapter's nights wherever they are in this build.
std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  for (const auto& d : Levels::All()) keys.push_back(d->Key);
  for (int i = 1; i <= 6; ++i) keys.push_back("2-" + std::to_string(i));
  return keys;
}

CheckReport Row(LevelChecker& checker, const LevelDef& night, uint32_t first, int seeds) {
  const CheckReport r = checker.Check(night, first, seeds);
  std::string still;
  for (const std::string& id : checker.SafeCovers(night, first, std::min(seeds, 10)))
    still += (still.empty() ? "yes: " : ", ") + id;
  std::printf("| %s | %s | %d | %.0f s | %.0f%% | %.1f s | %.0f%% | %s |\n", night.Key.c_str(), night.Name.c_str(),
              night.TargetFood, double(night.TimeLimit), 100.0 * double(r.WinRate()), double(r.MedianTime),
              r.Wins ? 100.0 * r.Stars3 / r.Wins : 0.0, still.empty() ? "no" : still.c_str());
  std::fflush(stdout);
  return r;
}
}  // namespace

int main(int argc, char** argv) {
  int seeds = 200;
  uint32_t first = 1;
  std::vector<std::string> keys;
  std::string dailyFrom;
  int dailyDays = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc)
      seeds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--first" && i + 1 < argc)
      first = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--daily" && i + 2 < argc) {
      dailyFrom = argv[++i];
      dailyDays = std::max(1, std::atoi(argv[++i]));
    } else
      keys.push_back(a);
  }
  LevelChecker checker;
  std::printf("| night | name | target | time | won | median time | unseen | still under a cover is safe |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  if (!dailyFrom.empty()) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(dailyFrom.c_str(), "%d-%d-%d", &y, &m, &d) != 3) {
      std::fprintf(stderr, "level_check: --daily wants YYYY-MM-DD\n");
      return 2;
    }
    // How far the days' verdicts lie from the kitchen's line: the candidate each day took, and
    // the lowest win rate any day's counter had.
    int later = 0, fallback = 0;
    float lowest = 1;
    std::vector<int> verdicts(DailyKitchen::CheckSeeds + 1, 0);  // candidates by their wins
    for (int i = 0; i < dailyDays; ++i) {
      const DailyDate date = DailyDate{y, m, d}.Plus(i);
      std::vector<int> wins;
      const int attempt = DailyKitchen::ChosenAttempt(date, &wins);
      for (int w : wins) ++verdicts[size_t(w)];
      later += attempt > 0;
      fallback += attempt < 0;
      auto night = DailyKitchen::For(date);
      night->Key = date.Text();
      lowest = std::min(lowest, Row(checker, *night, first, seeds).WinRate());
    }
    std::printf("\n%d days: %d took a later candidate than the first, %d fell back; lowest win rate %.0f%%\n",
                dailyDays, later, fallback, 100.0 * double(lowest));
    std::printf("candidates the checker played, by wins of %d:", DailyKitchen::CheckSeeds);
    for (size_t w = 0; w < verdicts.size(); ++w) std::printf(" %zu: %d", w, verdicts[w]);
    std::printf("\n");
    return 0;
  }
  if (keys.empty()) keys = AllKeys();
  for (const std::string& key : keys)
    if (auto night = Levels::Find(key)) Row(checker, *night, first, seeds);
  return 0;
}
