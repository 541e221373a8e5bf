/*
 * Plays whole nights frame by frame and turns their endings into counts, a median time and a list
 * of covers. Each play first rebuilds the scene and the rules and reseeds the random source, then
 * steps the rules until the night is over. One loop takes its commands from the planner, the other
 * walks to a chosen cover and waits. All plays share one scene, root and run, so they go one after
 * another.
 */
#include "checker/level_checker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <variant>

#include "actors/cover_item.h"
#include "actors/player_roach.h"
#include "checker/roach_planner.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "play/play_rules.h"
#include "visuals/art.h"

struct LevelChecker::Run {
  PlayRules Rules;
};

namespace {
// How a step ended the night, if it did.
std::string_view EndOf(const PlayEvents& events) {
  for (const PlayEvent& e : events) {
    if (std::holds_alternative<play::Won>(e)) return "won";
    // The view outlives the events in Trial::End, so Reason must refer to text that does too.
    if (const auto* lost = std::get_if<play::Lost>(&e)) return lost->Reason;
  }
  return {};
}
}  // namespace

LevelChecker::LevelChecker() : _services(std::make_unique<plat::Services>()), _scene(std::make_unique<plat::Scene>()) {
  Art::BuildProcedural();
}

// Defined here because Run is incomplete in the header. The rules go before the scene they were
// started in, and the services last.
LevelChecker::~LevelChecker() {
  _run.reset();
  _scene.reset();
  _services.reset();
}

void LevelChecker::Fresh(const LevelDef& night, uint32_t seed) {
  // A fresh scene and fresh rules each time: nothing the chef remembers carries over.
  _run.reset();
  _scene->Clear();
  _root = _scene->AddRoot(std::make_unique<plat::Node>("Checker"));
  _run = std::make_unique<Run>();
  // Seeded before StartNight, so that random draws made during the setup also follow the seed.
  plat::Random::Seed(seed);
  _run->Rules.StartNight(night.Copy(), _root);
}

Trial LevelChecker::Play(const LevelDef& night, uint32_t seed) {
  Fresh(night, seed);
  PlayRules& rules = _run->Rules;
  RoachPlanner planner;
  // A little past the clock: the rules end the night, this only guards against a loop.
  const int frames = int(std::ceil(night.TimeLimit / Dt)) + 60;
  Trial t;
  for (int i = 0; i < frames && !rules.State().Over; ++i) {
    std::string_view end = EndOf(rules.Step(Dt, planner.Next(rules, Dt)));
    // As the game does: the swat comes down only while the night is still on.
    if (!rules.State().Over) end = EndOf(rules.StepSwat(Dt));
    _scene->FlushDestroyed();
    if (!end.empty()) t.End = end;
  }
  const LevelState& s = rules.State();
  t.Won = t.End == "won";
  t.Time = s.Def->TimeLimit - s.TimeLeft;
  t.Detections = s.Detections;
  return t;
}

CheckReport LevelChecker::Check(const LevelDef& night, uint32_t first, int count) {
  CheckReport r;
  std::vector<float> times;
  for (int i = 0; i < count; ++i) {
    const Trial t = Play(night, first + uint32_t(i));
    ++r.Runs;
    if (!t.Won) continue;
    ++r.Wins;
    if (t.Detections == 0) ++r.Stars3;
    times.push_back(t.Time);
  }
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Four wins at 40, 42, 50 and 58 give 46; an odd count takes the middle one.
    r.MedianTime = n % 2 ? times[n / 2] : 0.5f * (times[n / 2 - 1] + times[n / 2]);
  }
  return r;
}

Trial LevelChecker::Hold(const LevelDef& night, uint32_t seed, size_t cover) {
  Fresh(night, seed);
  PlayRules& rules = _run->Rules;
  const int frames = int(std::ceil(night.TimeLimit / Dt)) + 60;
  Trial t;
  for (int i = 0; i < frames && !rules.State().Over; ++i) {
    const LevelState& s = rules.State();
    // Straight there, then not a twitch, even when he comes close.
    PlayerCommand c;
    // The index comes from the LevelDef's covers but is used on the running state's, so both lists
    // must keep the same order.
    const Vec2 to = s.Covers[cover]->Pos() - s.Player->Pos;
    if (!RoachPlanner::HiddenAt(s, s.Player->Pos) && to.Length() > 4) c.Move = to.Normalized();
    std::string_view end = EndOf(rules.Step(Dt, c));
    if (!rules.State().Over) end = EndOf(rules.StepSwat(Dt));
    _scene->FlushDestroyed();
    if (!end.empty()) t.End = end;
  }
  t.Won = t.End == "won";
  return t;
}

std::vector<std::string> LevelChecker::SafeCovers(const LevelDef& night, uint32_t first, int count) {
  std::vector<std::string> safe;
  for (size_t cover = 0; cover < night.Covers.size(); ++cover) {
    bool held = true;
    // The first swat settles it and skips the remaining seeds; any other ending counts as held.
    for (int i = 0; i < count && held; ++i) held = Hold(night, first + uint32_t(i), cover).End != "swat";
    if (held) safe.push_back(night.Covers[cover]->Id);
  }
  return safe;
}
