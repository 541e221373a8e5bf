// 每日厨房: a counter made from the date, the same for everybody that day on every build.
//
// Making a counter is whole numbers only: its own random source, its own arithmetic, no float
// and no library chance, so no compiler, libm or browser can move a bowl. Each date tries a
// fixed sequence of candidates; the first that keeps the placing rules and that the level
// checker wins is the day's. The checker plays with floats, so its verdict could in principle
// differ between builds on a close call; candidates are made generous enough that its verdict is
// far from the line (see the README), and a test pins the answer for fixed dates on every build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/levels.h"

// A calendar day, proleptic Gregorian.
struct DailyDate {
  int Year = 2000, Month = 1, Day = 1;

  static DailyDate Today();                                       // the player's local date
  DailyDate Plus(int days) const;                                 // a month or year past its end rolls over
  int64_t DayNumber() const;                                      // days since 1970-01-01
  int Stamp() const { return Year * 10000 + Month * 100 + Day; }  // 20261226, kept in the prefs
  std::string Text() const;                                       // "2026-12-26"
  // "YYYY-MM-DD" with a real month and day; false otherwise.
  static bool Parse(std::string_view text, DailyDate& out);
  bool operator==(const DailyDate&) const = default;
};

struct DailyKitchen {
  static constexpr int Attempts = 12;  // candidates a date may try before it falls back
  static constexpr int CheckSeeds = 6;
  static constexpr int CheckWins = 5;  // of CheckSeeds, for a candidate to be taken

  // The night of that date, in world space: key "daily", chapter 0.
  static std::shared_ptr<LevelDef> For(int year, int month, int day);
  static std::shared_ptr<LevelDef> For(const DailyDate& date) { return For(date.Year, date.Month, date.Day); }
  // Candidate `attempt` of that date, or null when it broke the placing rules.
  static std::shared_ptr<LevelDef> Candidate(const DailyDate& date, int attempt);
  // Which candidate For took (-1: none passed, the fallback counter was used). `wins`, when given,
  // gets the checker's wins of each candidate it played, in order.
  static int ChosenAttempt(const DailyDate& date, std::vector<int>* wins = nullptr);
  // A short fingerprint of the placements, target, clock and chef: 16 hex digits.
  static std::string Digest(const LevelDef& night);
};
