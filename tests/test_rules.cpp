// The rules of play stepped on their own (no listener: nothing shown, nothing heard), and runs
// recorded and replayed, by the rules alone and through the whole game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "game/run_replay.h"
#include "play/play_rules.h"
#include "support/game_fixture.h"
#include "visuals/art.h"

using mf_test::GameTest;

namespace {
constexpr float Dt = 1.0f / 60;

// Which kind of event, by its place in the variant: readable in a failure as a list of numbers.
std::vector<size_t> Kinds(const PlayEvents& events) {
  std::vector<size_t> k;
  for (const auto& e : events) k.push_back(e.index());
  return k;
}
template <typename T>
constexpr size_t Kind = [] {
  PlayEvent e = T{};
  return e.index();
}();

template <typename T>
const T& Nth(const PlayEvents& events, size_t i) {
  return std::get<T>(events.at(i));
}

// Everything a level's rules can change, as numbers compared bit for bit.
std::vector<float> Snapshot(const LevelState& s) {
  std::vector<float> v = {s.TimeLeft,
                          s.FoodEaten,
                          s.FoodBase,
                          float(s.Score),
                          float(s.Detections),
                          float(s.Stars),
                          float(s.EscapeUnlocked),
                          float(s.Over),
                          s.GulpTimer,
                          s.SweepTimer,
                          s.Swat.Pos.x,
                          s.Swat.Pos.y,
                          s.Swat.Timer,
                          s.Swat.MaxTime,
                          float(s.Swat.Active)};
  const PlayerRoach& r = *s.Player;
  v.insert(v.end(), {r.Pos.x, r.Pos.y, r.Velocity.x, r.Velocity.y, r.Angle, r.DashCooldown, r.DecoyCooldown,
                     float(r.IsHiding), float(r.IsEating)});
  const ChefHenri& c = *s.Chef;
  v.insert(v.end(), {c.Pos.x, c.Pos.y, c.Velocity.x, c.Velocity.y, float(c.State), c.ConeAngle, c.SuspicionMeter,
                     c.LastKnownPos.x, c.LastKnownPos.y, c.SwatCooldown(), c.SearchTimer(), c.PauseTimer(),
                     float(c.PatrolIndex()), c.BlinkTimer()});
  for (const FoodItem* f : s.Foods) v.insert(v.end(), {f->Points, f->Given, float(f->Eaten)});
  for (const CoverItem* k : s.Covers) v.insert(v.end(), {k->Pos().x, k->Pos().y, k->Velocity.x, k->Velocity.y});
  v.push_back(float(s.Decoys.size()));
  for (const DecoyRoach* d : s.Decoys) v.insert(v.end(), {d->Pos().x, d->Pos().y, d->Life});
  return v;
}

// A player of sorts: to the nearest food, then out; dashes and decoys now and then, and a pause
// along the way. Its commands depend on the state, so a replay must reproduce the state to match.
PlayerCommand Bot(const LevelState& s, int frame) {
  PlayerCommand c;
  Vec2 goal = GameConfig::ExitPos;
  if (!s.EscapeUnlocked) {
    float best = 1e9f;
    for (const FoodItem* f : s.Foods)
      if (!f->Eaten && plat::Distance(f->Pos(), s.Player->Pos) < best) {
        best = plat::Distance(f->Pos(), s.Player->Pos);
        goal = f->Pos();
      }
  }
  if (plat::Distance(goal, s.Player->Pos) > 20) c.Move = (goal - s.Player->Pos).Normalized();
  c.Dash = frame % 97 == 40;
  c.Decoy = frame == 150 || frame == 420;
  return c;
}

// The rules with nothing around them but a scene to hang the actors on.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &mf_test::SharedApp();
    app->ResetScene();
    plat::Random::Seed(99);
    Art::BuildProcedural();
    root = app->GetScene().AddRoot(std::make_unique<plat::Node>("Level"));
  }
  void TearDown() override { app->ResetScene(); }
  // A level with the chef far off and looking at the wall, and no sweeps unless asked.
  void Start(PlayRules& rules) {
    rules.StartLevel(1, root);
    LevelState& s = rules.MutableState();
    s.SweepTimer = 1000;
    s.Chef->Pos = {1200, 400};
    s.Chef->ConeAngle = plat::Pi / 2;
  }
  plat::App* app = nullptr;
  plat::Node* root = nullptr;
};
}  // namespace

void ClearDecoysOf(LevelState& s) {
  for (auto* d : s.Decoys) d->GetNode()->Destroy();
  s.Decoys.clear();
}

TEST_F(RulesTest, EachSituationReportsItsEvents) {
  struct Case {
    const char* name;
    std::function<PlayEvents(PlayRules&, LevelState&)> act;
    std::vector<size_t> kinds;
    std::function<void(const PlayRules&, const PlayEvents&)> check;
  };
  using namespace play;
  auto onFood = [](LevelState& s) { s.Player->Pos = s.Foods[0]->Pos(); };
  const Case cases[] = {
      {"a bite is heard, the next one not yet",
       [&](PlayRules& r, LevelState& s) {
         onFood(s);
         PlayEvents e = r.Tick(Dt, {});
         for (const auto& x : r.Tick(Dt, {})) e.push_back(x);
         return e;
       },
       {Kind<FoodBitten>, Kind<FoodBitten>},
       [](const PlayRules& r, const PlayEvents& e) {
         EXPECT_TRUE(Nth<FoodBitten>(e, 0).Gulp);
         EXPECT_FALSE(Nth<FoodBitten>(e, 1).Gulp);
         EXPECT_EQ(Nth<FoodBitten>(e, 0).Food, 0);
         EXPECT_FLOAT_EQ(Nth<FoodBitten>(e, 0).Points, Dt * GameConfig::EatingSpeed);
         EXPECT_FLOAT_EQ(r.State().FoodEaten, 2 * Dt * GameConfig::EatingSpeed);
       }},
      {"the last point finishes a food",
       [&](PlayRules& r, LevelState& s) {
         onFood(s);
         s.Foods[0]->Points = 0.25f;
         return r.Tick(Dt, {});
       },
       {Kind<FoodBitten>, Kind<FoodFinished>},
       [](const PlayRules& r, const PlayEvents& e) {
         EXPECT_FLOAT_EQ(Nth<FoodBitten>(e, 0).Points, 0.25f);
         EXPECT_EQ(Nth<FoodFinished>(e, 1).Food, 0);
         EXPECT_TRUE(r.State().Foods[0]->Eaten);
       }},
      {"the target met opens the exit once",
       [&](PlayRules& r, LevelState& s) {
         r.SetFoodEaten(float(s.Def->TargetFood));
         PlayEvents e = r.Tick(Dt, {});
         for (const auto& x : r.Tick(Dt, {})) e.push_back(x);
         return e;
       },
       {Kind<ExitOpened>},
       [](const PlayRules& r, const PlayEvents&) { EXPECT_TRUE(r.State().EscapeUnlocked); }},
      {"out through the open exit wins, stars by detections",
       [&](PlayRules& r, LevelState& s) {
         r.CountDetection();
         s.EscapeUnlocked = true;
         s.Player->Pos = GameConfig::ExitPos;
         return r.Tick(Dt, {});
       },
       {Kind<Won>},
       [](const PlayRules& r, const PlayEvents& e) {
         const LevelState& s = r.State();
         const Won& w = Nth<Won>(e, 0);
         EXPECT_EQ(w.Stars, 2);
         EXPECT_EQ(w.Earned, int(std::floor(s.TimeLeft * 20 + s.FoodEaten * 15 + 2 * 500.0f)));
         EXPECT_EQ(w.Total, w.Earned);  // level 1 starts from nothing
         EXPECT_FALSE(w.Final);
         EXPECT_TRUE(s.Over);
       }},
      {"the clock running out loses, and nothing moves after",
       [&](PlayRules& r, LevelState& s) {
         s.TimeLeft = Dt / 2;
         PlayEvents e = r.Tick(Dt, {});
         const Vec2 at = s.Player->Pos;
         for (const auto& x : r.Tick(Dt, {1, 0})) e.push_back(x);
         EXPECT_EQ(s.Player->Pos, at);
         return e;
       },
       {Kind<Lost>},
       [](const PlayRules& r, const PlayEvents& e) {
         const Lost& l = Nth<Lost>(e, 0);
         EXPECT_EQ(l.Reason, "timeout");
         EXPECT_EQ(l.Title, "时间到！");
         EXPECT_NE(l.Sub().find("秒内没吃够"), std::string_view::npos) << l.Sub();
         EXPECT_EQ(r.State().TimeLeft, 0);
       }},
      {"a swat landing on the roach loses",
       [&](PlayRules& r, LevelState& s) {
         r.StartSwat(s.Player->Pos + Vec2{30, 0}, 0.5f);
         PlayEvents e = r.Events();
         for (const auto& x : r.StepSwat(0.3f)) e.push_back(x);  // still coming
         for (const auto& x : r.StepSwat(0.3f)) e.push_back(x);
         return e;
       },
       {Kind<SwatStarted>, Kind<SwatLanded>, Kind<Lost>},
       [](const PlayRules& r, const PlayEvents& e) {
         EXPECT_FLOAT_EQ(Nth<SwatStarted>(e, 0).Warning, 0.5f);
         EXPECT_TRUE(Nth<SwatLanded>(e, 1).HitRoach);
         EXPECT_EQ(Nth<Lost>(e, 2).Reason, "swat");
         EXPECT_FALSE(r.SwatPending());
       }},
      {"invulnerable, the same swat squashes only the decoys",
       [&](PlayRules& r, LevelState& s) {
         r.SetInvulnerable(true);
         r.ThrowDecoys();
         PlayEvents e = r.Events();
         r.StartSwat(s.Player->Pos, 0.5f);
         e.push_back(r.Events().back());
         for (const auto& x : r.StepSwat(1)) e.push_back(x);
         return e;
       },
       {Kind<DecoysThrown>, Kind<SwatStarted>, Kind<SwatLanded>, Kind<DecoySwatted>, Kind<DecoySwatted>,
        Kind<DecoySwatted>, Kind<DecoySwatted>, Kind<DecoySwatted>},
       [](const PlayRules& r, const PlayEvents& e) {
         EXPECT_EQ(Nth<DecoysThrown>(e, 0).Count, 5);
         EXPECT_TRUE(Nth<SwatLanded>(e, 2).HitRoach);
         EXPECT_EQ(Nth<SwatLanded>(e, 2).DecoysHit, 5);
         EXPECT_TRUE(r.State().Decoys.empty());
         EXPECT_FALSE(r.State().Over);
       }},
      {"a sweep takes what the level can spare, then says how many",
       [&](PlayRules& r, LevelState& s) {
         s.Def->TargetFood = 1;
         r.SweepFood(2);
         return r.Events();
       },
       {Kind<FoodSwept>, Kind<FoodSwept>, Kind<SweepDone>},
       [](const PlayRules& r, const PlayEvents& e) {
         EXPECT_EQ(Nth<SweepDone>(e, 2).Count, 2);
         for (size_t i : {0u, 1u}) EXPECT_TRUE(r.State().Foods.at(size_t(Nth<FoodSwept>(e, i).Food))->Eaten);
       }},
      {"a sweep never makes the level impossible",
       [&](PlayRules& r, LevelState& s) {
         s.Def->TargetFood = 100000;
         r.SweepFood(2);
         return r.Events();
       },
       {},
       [](const PlayRules& r, const PlayEvents&) {
         for (const FoodItem* f : r.State().Foods) EXPECT_FALSE(f->Eaten);
       }},
      {"a dash and decoys from the command, before the tick",
       [&](PlayRules& r, LevelState& s) {
         for (FoodItem* f : s.Foods) f->Eaten = true;  // nothing in reach to bite
         PlayerCommand c;
         c.Dash = c.Decoy = true;
         return r.Step(Dt, c);
       },
       {Kind<Dashed>, Kind<DecoysThrown>},
       [](const PlayRules& r, const PlayEvents& e) {
         const Dashed& d = Nth<Dashed>(e, 0);
         EXPECT_GT(plat::Distance(d.From, d.To), 100);
         EXPECT_EQ(Nth<DecoysThrown>(e, 1).Pos, d.To);
         EXPECT_EQ(r.State().Decoys.size(), 5u);
       }},
      {"detections count up",
       [&](PlayRules& r, LevelState&) {
         r.CountDetection();
         PlayEvents e = r.Events();
         r.CountDetection();
         e.push_back(r.Events().back());
         return e;
       },
       {Kind<Spotted>, Kind<Spotted>},
       [](const PlayRules&, const PlayEvents& e) {
         EXPECT_EQ(Nth<Spotted>(e, 0).Detections, 1);
         EXPECT_EQ(Nth<Spotted>(e, 1).Detections, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->ResetScene();
    root = app->GetScene().AddRoot(std::make_unique<plat::Node>("Level"));
    PlayRules rules;
    Start(rules);
    const PlayEvents events = c.act(rules, rules.MutableState());
    ASSERT_EQ(Kinds(events), c.kinds);
    c.check(rules, events);
  }
}

// Two sets of rules from one seed fed one stream of commands report the same events and end in
// the same state, to the bit.
TEST_F(RulesTest, SameSeedAndCommandsGiveTheSameRun) {
  constexpr uint32_t Seed = 4242;
  constexpr int MaxFrames = 1500;
  auto play = [&](const std::vector<PlayerCommand>* script, std::vector<PlayerCommand>& fed, PlayEvents& all) {
    app->ResetScene();
    root = app->GetScene().AddRoot(std::make_unique<plat::Node>("Level"));
    plat::Random::Seed(Seed);
    const uint64_t drawsBefore = plat::Random::Draws();
    PlayRules rules;
    rules.StartLevel(1, root);
    for (int i = 0; i < MaxFrames && !rules.State().Over; ++i) {
      const float dt = i % 3 == 0 ? 1.0f / 45 : Dt;
      const PlayerCommand c = script ? script->at(size_t(i)) : Bot(rules.State(), i);
      fed.push_back(c);
      for (const auto& e : rules.Step(dt, c)) all.push_back(e);
      for (const auto& e : rules.StepSwat(dt)) all.push_back(e);
    }
    std::vector<float> end = Snapshot(rules.State());
    end.push_back(float(plat::Random::Draws() - drawsBefore));  // the chance taken, as much of it
    return end;
  };
  std::vector<PlayerCommand> first, second;
  PlayEvents a, b;
  const std::vector<float> endA = play(nullptr, first, a);
  const std::vector<float> endB = play(&first, second, b);

  // The run is worth comparing: the roach ate, dashed and threw decoys.
  std::set<size_t> seen;
  for (const auto& e : a) seen.insert(e.index());
  for (size_t k : {Kind<play::FoodBitten>, Kind<play::FoodFinished>, Kind<play::Dashed>, Kind<play::DecoysThrown>,
                   Kind<play::Spotted>, Kind<play::SwatLanded>, Kind<play::ExitOpened>, Kind<play::Won>})
    EXPECT_TRUE(seen.count(k)) << "no event of kind " << k;

  EXPECT_EQ(second, first);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i] == b[i]) << "event " << i << " of kind " << a[i].index();
  ASSERT_EQ(endB.size(), endA.size());
  EXPECT_EQ(0, std::memcmp(endA.data(), endB.data(), endA.size() * sizeof(float)));
}

namespace {
class ReplayTest : public GameTest {
 protected:
  // A fresh game in a fresh scene, as a new launch would start it.
  void NewGame() {
    app->ResetScene();
    plat::Random::Seed(1234);
    game = app->GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app->Frame(Dt);
  }
  void Hold(plat::Key k, bool down) { plat::Input::InjectKey(k, down); }
};
}  // namespace

// Played from the keyboard, recorded, then replayed from the seed in a new game: the same events
// and the same end, to the bit.
TEST_F(ReplayTest, ARecordedLevelReplaysToTheSameEnd) {
  using plat::Key;
  game->SetUnattended(true);
  game->BeginRun(1, 31337);
  for (int i = 0; i < 900 && (game->Status() == GameStatus::Playing || game->Status() == GameStatus::Paused); ++i) {
    // Walk the keys toward what the bot wants; eight ways are enough.
    const PlayerCommand want = Bot(game->Rules().State(), i);
    Hold(Key::D, want.Move.x > 0.3f);
    Hold(Key::A, want.Move.x < -0.3f);
    Hold(Key::W, want.Move.y > 0.3f);
    Hold(Key::S, want.Move.y < -0.3f);
    const bool paused = game->Status() == GameStatus::Paused;
    Hold(Key::J, want.Dash && !paused);
    Hold(Key::E, want.Decoy && !paused);
    Hold(Key::P, i == 60 || i == 90);  // a pause, and back
    // Uneven frames, some past the cap.
    app->Frame(i % 7 == 0 ? 0.05f : (i % 2 ? Dt : 1.0f / 40));
    for (Key k : {Key::D, Key::A, Key::W, Key::S, Key::J, Key::E, Key::P}) Hold(k, false);
  }
  const RunRecord run = game->Recorded();
  const PlayEvents events = game->RecordedEvents();
  const std::vector<float> end = Snapshot(game->Rules().State());
  const GameStatus status = game->Status();

  ASSERT_GT(run.Frames.size(), 200u);
  for (const RunFrame& f : run.Frames) ASSERT_LE(f.Dt, 1.0f / 30);
  size_t pauses = 0, dashes = 0;
  for (const RunFrame& f : run.Frames) pauses += f.Command.Pause, dashes += f.Command.Dash;
  EXPECT_EQ(pauses, 2u);
  EXPECT_GT(dashes, 2u);
  std::set<size_t> seen;
  for (const auto& e : events) seen.insert(e.index());
  for (size_t k : {Kind<play::FoodBitten>, Kind<play::FoodFinished>, Kind<play::Dashed>, Kind<play::DecoysThrown>,
                   Kind<play::Spotted>, Kind<play::SwatLanded>, Kind<play::Won>})
    EXPECT_TRUE(seen.count(k)) << "no event of kind " << k;

  NewGame();
  ReplayRun(*app, *game, run);
  EXPECT_EQ(game->Status(), status);
  EXPECT_EQ(game->Recorded().Frames, run.Frames);  // fed the same, it records the same
  const PlayEvents again = game->RecordedEvents();
  ASSERT_EQ(again.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i)
    ASSERT_TRUE(again[i] == events[i]) << "event " << i << " of kind " << events[i].index();
  const std::vector<float> endAgain = Snapshot(game->Rules().State());
  ASSERT_EQ(endAgain.size(), end.size());
  EXPECT_EQ(0, std::memcmp(endAgain.data(), end.data(), end.size() * sizeof(float)));
}

// The teaching night: each prompt waits for its own move, done in its turn; the exit stays shut
// and no swat lands until the lessons allow it.
TEST_F(RulesTest, TheTeachingNightsPromptsWaitForThePlayer) {
  PlayRules rules;
  auto night = Levels::Find("tutorial");
  ASSERT_TRUE(night);
  rules.StartNight(night, root);
  LevelState& s = rules.MutableState();
  ASSERT_NE(rules.Coach(), nullptr);
  auto lesson = [&] { return rules.Coach()->Current(); };
  auto frames = [&](int n, PlayerCommand c = {}) {
    for (int i = 0; i < n && !s.Over; ++i) rules.Step(Dt, c);
  };
  // The chef stays far off unless a lesson brings him in.
  auto park = [&] {
    s.Chef->Pos = {1200, 400};
    s.Chef->ConeAngle = plat::Pi / 2;
  };
  park();

  // Idle, dashing or throwing ghosts out of turn teaches nothing.
  frames(60);
  frames(1, {.Move = {}, .Dash = true});
  frames(1, {.Move = {}, .Dash = false, .Decoy = true});
  EXPECT_EQ(lesson(), Lesson::Eat);
  ClearDecoysOf(s);

  // Eat: the target is met with the first lesson, yet the exit stays shut.
  FoodItem* tofu = s.Foods.front();
  s.Player->Pos = tofu->Pos();
  for (int i = 0; i < 600 && lesson() == Lesson::Eat; ++i) frames(1);
  ASSERT_EQ(lesson(), Lesson::Hide);
  EXPECT_GE(s.FoodEaten, float(s.Def->TargetFood));
  EXPECT_FALSE(s.EscapeUnlocked);

  // A swat on the roach lands harmlessly before hiding is learnt.
  rules.StartSwat(s.Player->Pos, 0.1f);
  for (int i = 0; i < 12; ++i) rules.StepSwat(Dt);
  EXPECT_FALSE(s.Over);

  // Hide: a moment under the bowl is not enough; the hold starts over when the roach leaves.
  const Vec2 bowl = s.Covers.front()->Pos();
  s.Player->Pos = bowl;
  frames(20);
  EXPECT_EQ(lesson(), Lesson::Hide);
  s.Player->Pos = {700, 120};
  frames(1);
  s.Player->Pos = bowl;
  frames(20);
  EXPECT_EQ(lesson(), Lesson::Hide);
  frames(20);
  ASSERT_EQ(lesson(), Lesson::Cone);

  // Cone: far from the chef nothing counts; close behind him, unseen, it does; being noticed
  // starts it over.
  park();
  s.Player->Pos = {300, 120};
  frames(240);
  EXPECT_EQ(lesson(), Lesson::Cone);
  auto behindHim = [&](int n) {
    for (int i = 0; i < n && lesson() == Lesson::Cone; ++i) {
      const Vec2 back{-std::cos(s.Chef->ConeAngle), -std::sin(s.Chef->ConeAngle)};
      s.Player->Pos = GameConfig::ClampToArena(s.Chef->Pos + back * 150, 30);
      frames(1);
    }
  };
  behindHim(120);
  s.Chef->State = ChefState::Suspicious;
  frames(1);
  EXPECT_EQ(lesson(), Lesson::Cone);
  for (int i = 0; i < 600 && s.Chef->State != ChefState::Unaware; ++i) frames(1);
  behindHim(120);
  EXPECT_EQ(lesson(), Lesson::Cone) << "the two spells do not add up";
  behindHim(240);
  ASSERT_EQ(lesson(), Lesson::Dash);

  // Dash, then ghosts, each in its turn; then the crack opens.
  park();
  s.Player->Pos = {600, 120};
  frames(1, {.Move = {}, .Dash = false, .Decoy = true});
  EXPECT_EQ(lesson(), Lesson::Dash);
  s.Player->DecoyCooldown = 0;
  frames(1, {.Move = {1, 0}, .Dash = true, .Decoy = false});
  ASSERT_EQ(lesson(), Lesson::Ghosts);
  frames(1, {.Move = {}, .Dash = false, .Decoy = true});
  ASSERT_EQ(lesson(), Lesson::Crack);
  frames(1);
  EXPECT_TRUE(s.EscapeUnlocked);
  s.Player->Pos = GameConfig::ExitPos;
  rules.Step(Dt, {});
  EXPECT_EQ(lesson(), Lesson::Done);
  ASSERT_TRUE(s.Over);
  EXPECT_FALSE(std::get<play::Won>(rules.Events().back()).Final) << "the campaign follows";
  EXPECT_TRUE(rules.Coach()->PromptId().empty());
  EXPECT_EQ(s.TimeLeft, s.Def->TimeLimit) << "its clock stood still throughout";

  // Any other night has no coach.
  rules.StartLevel(1, root);
  EXPECT_EQ(rules.Coach(), nullptr);
}
