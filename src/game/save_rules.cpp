#include "game/save_rules.h"

#include <climits>

#include "data/levels.h"
#include "game/records.h"
#include "platform/input.h"
#include "platform/prefs.h"

void RegisterSaveRules() {
  using plat::PrefsMerge;
  using plat::PrefsRule;
  // Progress and records only grow: a run that saw less must not take them back.
  plat::Prefs::SetRule("sh_unlocked", {PrefsMerge::Larger, 1, Levels::Count()});
  plat::Prefs::SetRule("sh_best", {PrefsMerge::Larger, 0, INT_MAX});
  // The daily kitchen: the day and its best time in ms go together, so the last run's pair wins.
  plat::Prefs::SetRule("sh_daily_day", {PrefsMerge::Latest, 0, 99991231});
  plat::Prefs::SetRule("sh_daily_best", {PrefsMerge::Latest, 0, 3600000});
  // Each night's records (game/records.h): the best of every run stays, a best time the smaller.
  Records::RegisterRules();
  // Chapter two, opened by winning the campaign's last level, and the teaching night once
  // offered: both stay so once set.
  plat::Prefs::SetRule("sh_ch2", {PrefsMerge::Larger, 0, 1});
  plat::Prefs::SetRule("sh_tutorial", {PrefsMerge::Larger, 0, 1});
  // Settings: whoever changed them last.
  plat::Prefs::SetRule("sh_music", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("sh_sfx", {PrefsMerge::Latest, 0, 1});
  // The language the player chose: 0 Chinese, 1 English.
  plat::Prefs::SetRule("sh_lang", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("win_full", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("win_w", {PrefsMerge::Latest, 320, 16384});
  plat::Prefs::SetRule("win_h", {PrefsMerge::Latest, 180, 16384});
  // The settings card's choices: volumes in percent, the speed 75 or 100 (the reader refuses
  // what lies between), switches 0 or 1, the touch size 0..2, keys and buttons by their number.
  plat::Prefs::SetRule("sh_set_*", {PrefsMerge::Latest, 0, 1});
  plat::Prefs::SetRule("sh_set_music", {PrefsMerge::Latest, 0, 100});
  plat::Prefs::SetRule("sh_set_sfx", {PrefsMerge::Latest, 0, 100});
  plat::Prefs::SetRule("sh_set_speed", {PrefsMerge::Latest, 75, 100});
  plat::Prefs::SetRule("sh_set_touch", {PrefsMerge::Latest, 0, 2});
  plat::Prefs::SetRule("sh_set_key*", {PrefsMerge::Latest, 0, int(plat::Key::Count) - 1});
  plat::Prefs::SetRule("sh_set_pad*", {PrefsMerge::Latest, 0, int(plat::PadButton::Count) - 1});
}
