// Each night's records: best score, best time, most stars and whether it was ever won unseen. A run
// at 75% speed is a different game (the chef is slower), so its records are a table of their own
// rather than a mark beside the full-speed ones.
#pragma once

#include <string>
#include <string_view>

struct NightRecord {
  int Score = 0;        // the most points a win earned
  int TimeCs = 0;       // the fastest win, hundredths of a second; 0 when never won
  int Stars = 0;        // 0..3
  bool Unseen = false;  // won without being spotted once
  bool Won() const { return TimeCs > 0; }
};

struct WinResult {
  int Score = 0;  // the night's earned points
  float Seconds = 0;
  int Stars = 0;
  int Detections = 0;
};

// What a win bettered.
struct RecordNews {
  bool First = false;  // the night's first win at this speed
  bool Score = false, Time = false, Stars = false, Unseen = false;
  bool Any() const { return First || Score || Time || Stars || Unseen; }
};

struct Records {
  static constexpr int MaxTimeCs = 100 * 60 * 60;  // an hour: a longer time is a damaged file

  static void RegisterRules();  // merge and range rules of every record key
  // A key of the table: "sh_rec_score_1", "sh_rec_time_2-3_s75". Field first, so one rule per
  // field covers every night, those loaded from files included.
  static std::string Key(std::string_view field, std::string_view night, int speedPercent);
  static NightRecord Read(std::string_view night, int speedPercent);
  // Writes what the win bettered into the prefs (the caller saves them).
  static RecordNews Store(std::string_view night, int speedPercent, const WinResult& win);

  // The result card's lines: why stars were missed ("" with all three) and what was bettered
  // ("" with nothing new).
  static std::string MissedStars(int stars, int detections);
  static std::string NewsLine(const RecordNews& news, const WinResult& win);
  static int Hundredths(float seconds);  // a win's time as kept: 1..MaxTimeCs
};
