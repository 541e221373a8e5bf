// Plays a night with no window and no hands: the real rules, the planner's commands, over many
// seeds. Tells how often it is won and how fast, and whether sitting under one cover all night
// is safe.
//
// A checker brings its own run (services and scene): the game's chance, clocks and nodes are left
// as they were. Make one, use it, let it go before anything made after it goes (they nest).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/levels.h"

namespace plat {
class Node;
class Scene;
class Services;
}  // namespace plat

// One night played once.
struct Trial {
  bool Won = false;
  float Time = 0;        // seconds of play until it ended
  int Detections = 0;    // times the chef counted the roach seen
  std::string_view End;  // "won", "timeout", "swat"
};

// One night over a set of seeds.
struct CheckReport {
  int Runs = 0;
  int Wins = 0;
  float MedianTime = 0;  // of the runs won; 0 when none was
  int Stars3 = 0;        // wins with no detection
  float WinRate() const { return Runs ? float(Wins) / float(Runs) : 0; }
};

class LevelChecker {
 public:
  static constexpr float Dt = 1.0f / 60;  // a frame of play, as the game runs at 60 per second

  LevelChecker();
  ~LevelChecker();
  LevelChecker(const LevelChecker&) = delete;
  LevelChecker& operator=(const LevelChecker&) = delete;

  // The planner plays the night (world space, as Levels::Find gives it) from this seed.
  Trial Play(const LevelDef& night, uint32_t seed);
  // Seeds first, first + 1, ... count of them.
  CheckReport Check(const LevelDef& night, uint32_t first, int count);
  // The roach walks under one cover and stays there for the whole clock: the ids of the covers,
  // in the night's order, where no seed of count ends in a swat.
  std::vector<std::string> SafeCovers(const LevelDef& night, uint32_t first, int count);

 private:
  Trial Hold(const LevelDef& night, uint32_t seed, size_t cover);
  void Fresh(const LevelDef& night, uint32_t seed);

  std::unique_ptr<plat::Services> _services;
  std::unique_ptr<plat::Scene> _scene;
  plat::Node* _root = nullptr;
  struct Run;
  std::unique_ptr<Run> _run;
};
