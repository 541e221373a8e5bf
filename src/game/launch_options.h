// What the command line asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/text.h"

struct LaunchOptions {
  bool Touch = false;                      // "-touch"
  std::optional<std::string> ShotsDir;     // "-shots DIR"
  std::optional<std::string> MovieDir;     // "-movie DIR"
  std::string Take = "title";              // "-take NAME"
  bool Autoplay = false;                   // "-autoplay"
  std::optional<std::string> Replay;       // "-replay FILE": play a kept run back (with -movie: into frames)
  bool KeepPrefs = false;                  // "-keep-prefs": capture runs read and save the player's prefs
  std::optional<uint32_t> Seed;            // "-seed N": replay a run's chance
  std::optional<std::string> BadSeed;      // what followed "-seed" when it was not a number 0..4294967295
  int Width = 0, Height = 0;               // "-size WxH": the window's size for this run; 0 when not given
  std::optional<std::string> BadSize;      // what followed "-size" when it was not WIDTHxHEIGHT of 64..16384
  std::optional<Lang> Language;            // "-lang zh|en": this run's language, whatever is stored
  std::optional<std::string> DailyLayout;  // "-daily-layout YYYY-MM-DD": print that day's kitchen and quit
  // An unknown option or one without its value: what to tell the user, in one line.
  std::optional<std::string> Error;

  static constexpr int MinSide = 64, MaxSide = 16384;
  // Options in any order; one with a value takes the next argument, whatever it looks like. A
  // repeated option: the last one counts.
  static LaunchOptions Parse(const std::vector<std::string>& args);
  bool Capture() const { return ShotsDir || MovieDir; }  // the tour or a movie take
};
