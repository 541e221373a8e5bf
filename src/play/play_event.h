// What a step of play reports: each thing that happened, with the numbers it carries. Presentation
// turns these into sounds, particles and the HUD; a test or a replay compares them.
#pragma once

#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/math.h"

using plat::Vec2;

namespace play {

struct FoodBitten {  // the roach took points off a food this tick
  int Food = 0;      // index in the level's food list
  float Points = 0;
  bool Gulp = false;  // a gulp is heard: at most one every 0.22 s of eating
  Vec2 Pos;
  bool operator==(const FoodBitten&) const = default;
};
struct FoodFinished {  // a food gave its last point
  int Food = 0;
  Vec2 Pos;
  bool operator==(const FoodFinished&) const = default;
};
struct ExitOpened {  // the target was met; Pos is the roach's
  Vec2 Pos;
  bool operator==(const ExitOpened&) const = default;
};
struct Spotted {  // the chef counted a detection
  int Detections = 0;
  bool operator==(const Spotted&) const = default;
};
struct SwatStarted {
  Vec2 Pos;
  float Radius = 0;
  float Warning = 0;  // seconds until it lands
  bool operator==(const SwatStarted&) const = default;
};
struct SwatLanded {
  Vec2 Pos;
  float Radius = 0;
  bool HitRoach = false;  // the roach was under it (lost unless invulnerable)
  int DecoysHit = 0;      // decoys it squashed (a DecoySwatted follows for each)
  bool operator==(const SwatLanded&) const = default;
};
struct DecoySwatted {
  Vec2 Pos;
  bool operator==(const DecoySwatted&) const = default;
};
struct FoodSwept {  // the chef cleared one food off the counter
  int Food = 0;
  Vec2 Pos;
  bool operator==(const FoodSwept&) const = default;
};
struct SweepDone {  // after the FoodSwept of one sweep, when it took any
  int Count = 0;
  bool operator==(const SweepDone&) const = default;
};
struct DecoysThrown {
  Vec2 Pos;  // the roach's
  int Count = 0;
  bool operator==(const DecoysThrown&) const = default;
};
struct Dashed {
  Vec2 From, To;
  bool operator==(const Dashed&) const = default;
};
struct Won {
  int Stars = 0;
  int Earned = 0;      // this level's reward
  int Total = 0;       // the run's score with it
  bool Final = false;  // the campaign's last level
  bool operator==(const Won&) const = default;
};
struct Lost {
  std::string_view Reason;  // "timeout", "swat", "debug"
  std::string_view Title, Hint;
  std::array<char, 128> SubText{};  // built in place: the frame that loses allocates nothing
  std::string_view Sub() const { return SubText.data(); }
  bool operator==(const Lost&) const = default;
};

}  // namespace play

using PlayEvent = std::variant<play::FoodBitten, play::FoodFinished, play::ExitOpened, play::Spotted, play::SwatStarted,
                               play::SwatLanded, play::DecoySwatted, play::FoodSwept, play::SweepDone,
                               play::DecoysThrown, play::Dashed, play::Won, play::Lost>;
using PlayEvents = std::vector<PlayEvent>;

// Hears each event at the moment the rules make it, inside the step: sounds and particles then
// draw their chance in the order they always have.
class PlayListener {
 public:
  virtual void OnPlayEvent(const PlayEvent& event) = 0;

 protected:
  ~PlayListener() = default;
};
