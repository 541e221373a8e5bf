#include "game/save_rules.h"

#include <climits>

#include "data/levels.h"
#include "platform/prefs.h"

void RegisterSaveRules() {
  using plat::PrefsMerge;
  using plat::PrefsRule;
  // Progress and records only grow: a run that saw less must not take them back.
  plat::Prefs::SetRule("sh_unlocked", {PrefsMerge::Larger, 1, Levels::Count()});
  plat::Prefs::SetRule("sh_best", {PrefsMerge::Larger, 0, INT_MAX});
  // Chapter two, opened by winning the campaign's last level, and the teaching night once
  // offered: both stay so once set.
  plat::Prefs::SetRule("sh_ch2", {PrefsMerge::Larger, 0, 1});
  plat::Prefs::SetRule("sh_tutorial", {PrefsMerge::Larger, 0, 1});
  // Settings: whoever changed them last.
  plat::Prefs::SetRule("sh_music", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("sh_sfx", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("win_full", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("win_w", {PrefsMerge::Latest, 320, 16384});
  plat::Prefs::SetRule("win_h", {PrefsMerge::Latest, 180, 16384});
}
