/*
 * Turns a win into a night's stored records and into the lines that tell of it. A night at one
 * speed has four prefs entries, named by Key. Store compares the win with what Read finds, writes
 * just the fields that improved and returns the RecordNews from which NewsLine builds its text. A
 * positive time is what marks a night as won, so the other fields count for nothing without it.
 */
#include "game/records.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/text.h"
#include "platform/prefs.h"
#include "ui/screens/select_screen.h"

void Records::RegisterRules() {
  using plat::PrefsMerge;
  plat::Prefs::SetRule("sh_rec_score_*", {PrefsMerge::Larger, 0, INT_MAX});
  // A kept time starts at 1 because 0 means never won; the top is the cap that Hundredths applies.
  plat::Prefs::SetRule("sh_rec_time_*", {PrefsMerge::Smaller, 1, MaxTimeCs});
  plat::Prefs::SetRule("sh_rec_stars_*", {PrefsMerge::Larger, 0, 3});
  plat::Prefs::SetRule("sh_rec_unseen_*", {PrefsMerge::Larger, 0, 1});
}

std::string Records::Key(std::string_view field, std::string_view night, int speedPercent) {
  std::string key = "sh_rec_";
  key.append(field).append("_").append(night);
  if (speedPercent != 100) key.append("_s").append(std::to_string(speedPercent));
  return key;
}

NightRecord Records::Read(std::string_view night, int speed) {
  NightRecord r;
  r.TimeCs = plat::Prefs::GetInt(Key("time", night, speed), 0);
  // A score or stars without a time is half a record (a file edited by hand): it reads as none.
  if (r.TimeCs <= 0) return {};
  r.Score = plat::Prefs::GetInt(Key("score", night, speed), 0);
  r.Stars = plat::Prefs::GetInt(Key("stars", night, speed), 0);
  r.Unseen = plat::Prefs::GetInt(Key("unseen", night, speed), 0) == 1;
  return r;
}

int Records::Hundredths(float seconds) {
  if (!(seconds > 0)) return 1;  // a win always took some time
  // The cap is applied in long, before the cast to int: 83.5 s gives 8350, while 4000 s is cut
  // from 400000 to 360000.
  return int(std::min(std::lround(seconds * 100), long(MaxTimeCs)));
}

RecordNews Records::Store(std::string_view night, int speed, const WinResult& win) {
  const NightRecord old = Read(night, speed);
  const int timeCs = Hundredths(win.Seconds);
  const bool unseen = win.Detections == 0;
  RecordNews news;
  // On a first win the other flags stay false and all four fields are written, which replaces the
  // leftovers of half a record. After that each field is judged alone: a faster win with fewer
  // points changes the time and keeps the old score.
  news.First = !old.Won();
  news.Score = old.Won() && win.Score > old.Score;
  news.Time = old.Won() && timeCs < old.TimeCs;
  news.Stars = old.Won() && win.Stars > old.Stars;
  news.Unseen = old.Won() && unseen && !old.Unseen;
  if (news.First || news.Score) plat::Prefs::SetInt(Key("score", night, speed), std::max(0, win.Score));
  if (news.First || news.Time) plat::Prefs::SetInt(Key("time", night, speed), timeCs);
  if (news.First || news.Stars) plat::Prefs::SetInt(Key("stars", night, speed), std::clamp(win.Stars, 0, 3));
  if (news.First || news.Unseen) plat::Prefs::SetInt(Key("unseen", night, speed), unseen ? 1 : 0);
  return news;
}

std::string Records::MissedStars(int stars, int detections) {
  // Stars follow the times spotted: none for three, up to two for two, more for one.
  if (stars >= 3) return {};
  const std::string n = std::to_string(detections);
  if (stars == 2) return Text::Format(detections == 1 ? "select.miss_one_once" : "select.miss_one", {n});
  return Text::Format("select.miss_two", {n});
}

std::string Records::NewsLine(const RecordNews& news, const WinResult& win) {
  if (!news.Any()) return {};
  if (news.First) return std::string(Text::Get("select.new_first"));
  std::string what;
  // Puts the gap text between parts, not before the first.
  auto add = [&what](std::string_view part) {
    if (!what.empty()) what.append(Text::Get("select.list_gap"));
    what.append(part);
  };
  if (news.Score) add(Text::Format("select.new_score", {std::to_string(win.Score)}));
  // Rounded by Hundredths as in Store, so the line shows the time that was kept.
  if (news.Time) add(Text::Format("select.new_time", {SelectScreen::Seconds(Hundredths(win.Seconds))}));
  if (news.Stars) add(Text::Get("select.new_stars"));
  if (news.Unseen) add(Text::Get("select.new_unseen"));
  return Text::Format("select.new_record", {what});
}
