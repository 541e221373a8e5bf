// The level checker (a planner playing the real rules), the daily kitchen it filters, and the
// daily kitchen in the game: its flow and its best time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "checker/daily_kitchen.h"
#include "checker/level_checker.h"
#include "checker/roach_planner.h"
#include "game/progress.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "support/game_fixture.h"
#include "visuals/art.h"

using mf_test::GameTest;

namespace {
constexpr float Dt = LevelChecker::Dt;

// Every night the game ships: the campaign, and the second chapter's where this build has them.
std::vector<std::shared_ptr<LevelDef>> ShippedNights() {
  std::vector<std::shared_ptr<LevelDef>> nights;
  for (const auto& d : Levels::All()) nights.push_back(Levels::Find(d->Key));
  for (int i = 1; i <= 6; ++i)
    if (auto n = Levels::Find("2-" + std::to_string(i))) nights.push_back(n);
  return nights;
}

// A few days spread over the year and its edges.
const DailyDate SomeDays[] = {{2026, 12, 26}, {2027, 1, 1}, {2027, 2, 28}, {2028, 2, 29}, {2027, 6, 15}, {2030, 10, 3}};
}  // namespace

// ---------------------------------------------------------------- the checker

TEST(LevelChecker, WinsEveryShippedNightWithinItsTime) {
  LevelChecker checker;
  for (const auto& night : ShippedNights()) {
    SCOPED_TRACE(night->Key);
    const CheckReport r = checker.Check(*night, 101, 4);
    EXPECT_GE(r.WinRate(), 0.75f);
    EXPECT_GT(r.MedianTime, 0);
    EXPECT_LT(r.MedianTime, night->TimeLimit);
  }
}

TEST(LevelChecker, ReportsANightThatCannotBeWon) {
  LevelChecker checker;
  auto night = Levels::Find("1");
  night->TargetFood = 1000;  // more than the counter holds
  const Trial t = checker.Play(*night, 7);
  EXPECT_FALSE(t.Won);
  EXPECT_EQ(t.End, "timeout");
  EXPECT_FLOAT_EQ(t.Time, night->TimeLimit);
  EXPECT_EQ(checker.Check(*night, 1, 2).Wins, 0);
}

TEST(LevelChecker, FindsTheCoversWhereSittingStillIsSafe) {
  LevelChecker checker;
  // Beside the start, the rice bowl hides the roach all night; so does the wok.
  auto night = Levels::Find("1");
  const std::vector<std::string> safe = checker.SafeCovers(*night, 1, 3);
  EXPECT_NE(std::find(safe.begin(), safe.end(), "c_rice"), safe.end());
  EXPECT_NE(std::find(safe.begin(), safe.end(), "c_wok"), safe.end());
  // A lone bowl in the far corner: on the long walk there he spots the roach, follows it and
  // swats it where it sits.
  night->Covers.resize(1);
  night->Covers[0]->Pos = {1190, 380};
  night->Covers[0]->Size = {52, 51};
  EXPECT_TRUE(checker.SafeCovers(*night, 1, 3).empty());
  night->Covers.clear();
  EXPECT_TRUE(checker.SafeCovers(*night, 1, 1).empty());
}

// The checker brings its own chance, clocks and nodes: a game around it draws on undisturbed.
TEST(LevelChecker, LeavesTheGamesChanceAndSceneAlone) {
  plat::Services outer;
  plat::Scene scene;
  plat::Random::Seed(77);
  (void)plat::Random::Value();
  const float next = plat::Random::Value();
  plat::Random::Seed(77);
  (void)plat::Random::Value();
  {
    LevelChecker checker;
    checker.Play(*Levels::Find("2"), 3);
  }
  EXPECT_EQ(plat::Random::Value(), next);  // the draw after the checker is the one that was due
  EXPECT_EQ(plat::Scene::Current(), &scene);
  EXPECT_EQ(&plat::Services::Active(), &outer);
}

namespace {
// The rules of level 1 on a scene of their own, for staging one moment for the planner.
class PlannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Random::Seed(5);
    Art::BuildProcedural();
    root = scene.AddRoot(std::make_unique<plat::Node>("Level"));
    rules.StartLevel(1, root);
    s().SweepTimer = 1000;
  }
  LevelState& s() { return rules.MutableState(); }
  // Steps planner and rules together for this long, as the checker does.
  void Play(float seconds) {
    for (int i = 0; i < int(seconds / Dt) && !s().Over; ++i) {
      rules.Step(Dt, planner.Next(rules, Dt));
      if (!s().Over) rules.StepSwat(Dt);
      scene.FlushDestroyed();
    }
  }
  plat::Services services;
  plat::Scene scene;
  plat::Node* root = nullptr;
  PlayRules rules;
  RoachPlanner planner;
};
}  // namespace

TEST_F(PlannerTest, GetsOutFromUnderASwat) {
  // In the open and in a corner, where the only way out is along the edges.
  for (Vec2 at : {Vec2{600, 220}, Vec2{1205, 395}}) {
    SCOPED_TRACE(at.x);
    s().Over = false;
    s().Player->ResetTo(at);
    s().Chef->Pos = {300, 380};
    s().Chef->ConeAngle = plat::Pi;  // looking away
    rules.StartSwat(at, 0.45f);
    Play(0.5f);
    EXPECT_FALSE(s().Swat.Active);
    EXPECT_FALSE(s().Over) << "swatted";
    EXPECT_GT(plat::Distance(s().Player->Pos, at), s().Swat.Radius);
  }
}

TEST_F(PlannerTest, ThrowsGhostsWhenTheChefLooksItsWay) {
  s().Player->ResetTo({300, 330});  // in the open, nothing between it and him
  ChefHenri& chef = *s().Chef;
  chef.Pos = {500, 330};
  chef.ConeAngle = plat::Pi;
  chef.State = ChefState::Suspicious;
  ASSERT_TRUE(RoachPlanner::SeenAt(rules, s().Player->Pos, 0));
  EXPECT_TRUE(planner.Next(rules, Dt).Decoy);
  // Cooling down, it has none to throw; looked away from, it needs none.
  s().Player->DecoyCooldown = 3;
  EXPECT_FALSE(planner.Next(rules, Dt).Decoy);
  s().Player->DecoyCooldown = 0;
  chef.ConeAngle = 0;
  ASSERT_FALSE(RoachPlanner::SeenAt(rules, s().Player->Pos, 0));
  EXPECT_FALSE(planner.Next(rules, Dt).Decoy);
}

TEST_F(PlannerTest, GoesAroundTheConeRatherThanThroughIt) {
  // One food beyond the chef's gaze on a bare counter; he stands and stares at the floor.
  auto night = Levels::Find("1");
  night->Covers.clear();
  night->Foods.resize(1);
  night->Foods[0]->Pos = {1000, 220};
  rules.StartNight(night, root);
  s().SweepTimer = 1000;
  s().Player->ResetTo({300, 220});
  ChefHenri& chef = *s().Chef;
  chef.Pos = {640, 250};
  const Vec2 floor{640, 40};
  chef.FaceTowards(floor);
  bool crossed = false;  // the straight way runs through his sight
  for (float x = 300; x < 1000; x += 10) crossed = crossed || RoachPlanner::SeenAt(rules, {x, 220}, 0);
  ASSERT_TRUE(crossed);
  bool seen = false;
  for (int i = 0; i < 360 && !s().Foods[0]->Eaten; ++i) {
    chef.FaceTowards(floor);
    Play(Dt);
    seen = seen || RoachPlanner::SeenAt(rules, s().Player->Pos, 0);
  }
  EXPECT_TRUE(s().Foods[0]->Eaten);
  EXPECT_FALSE(seen);
  EXPECT_EQ(s().Detections, 0);
}

TEST_F(PlannerTest, HidesUnderACoverWhenChased) {
  s().Player->ResetTo({700, 120});
  ChefHenri& chef = *s().Chef;
  chef.Pos = {1000, 380};
  chef.State = ChefState::Pursuit;
  chef.LastKnownPos = s().Player->Pos;
  bool hid = false;
  for (int i = 0; i < 90 && !s().Over && !hid; ++i) {
    Play(Dt);
    hid = s().Player->IsHiding;
  }
  EXPECT_TRUE(hid);
}

// ---------------------------------------------------------------- the daily kitchen

TEST(DailyDate, ParsesOnlyRealDays) {
  struct Case {
    const char* text;
    bool ok;
    DailyDate date;
  };
  const Case cases[] = {{"2026-12-26", true, {2026, 12, 26}},
                        {"2028-02-29", true, {2028, 2, 29}},
                        {"2027-02-29", false, {}},
                        {"2026-13-01", false, {}},
                        {"2026-00-10", false, {}},
                        {"2026-1-01", false, {}},
                        {"2026-12-26x", false, {}},
                        {"abcd-ef-gh", false, {}}};
  for (const Case& c : cases) {
    DailyDate d;
    EXPECT_EQ(DailyDate::Parse(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.date) << c.text;
    }
  }
}

TEST(DailyDate, CountsDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ((DailyDate{1970, 1, 1}.DayNumber()), 0);
  EXPECT_EQ((DailyDate{2000, 3, 1}.DayNumber() - DailyDate{2000, 2, 28}.DayNumber()), 2);  // 2000 leaps
  EXPECT_EQ((DailyDate{2100, 3, 1}.DayNumber() - DailyDate{2100, 2, 28}.DayNumber()), 1);  // 2100 does not
  EXPECT_EQ((DailyDate{2026, 12, 31}.Plus(1)), (DailyDate{2027, 1, 1}));
  EXPECT_EQ((DailyDate{2028, 3, 1}.Plus(-1)), (DailyDate{2028, 2, 29}));
  EXPECT_EQ((DailyDate{1969, 12, 31}.DayNumber()), -1);
  EXPECT_EQ((DailyDate{2026, 12, 26}.Text()), "2026-12-26");
}

// One day's counter, pinned: the desktop, Windows and browser builds print this same fingerprint
// (tests/daily_check.sh). A change to how counters are made shows here first.
TEST(DailyKitchen, PinnedDayGivesItsPinnedCounter) {
  const DailyDate day{2026, 12, 26};
  auto night = DailyKitchen::For(day);
  EXPECT_EQ(DailyKitchen::ChosenAttempt(day), 0);
  EXPECT_EQ(DailyKitchen::Digest(*night), "d8d91cff37cfde32");
  EXPECT_EQ(night->TargetFood, 150);
  EXPECT_EQ(night->Key, "daily");
  EXPECT_EQ(night->Chapter, 0);
  EXPECT_EQ(night->Number, 0);
  EXPECT_EQ(night->Look, "dawn");
  // The same day again gives the same counter; the next days give others.
  EXPECT_EQ(DailyKitchen::Digest(*DailyKitchen::For(day)), DailyKitchen::Digest(*night));
  std::set<std::string> digests;
  for (int i = 0; i < 6; ++i) digests.insert(DailyKitchen::Digest(*DailyKitchen::For(day.Plus(i))));
  EXPECT_EQ(digests.size(), 6u);
}

// The placing rules, checked from the outside on every candidate of many days.
TEST(DailyKitchen, EveryCandidateKeepsThePlacingRules) {
  auto overlaps = [](Vec2 a, Vec2 as, Vec2 b, Vec2 bs, float share) {
    return std::fabs(a.x - b.x) < share * (as.x + bs.x) / 2 && std::fabs(a.y - b.y) < share * (as.y + bs.y) / 2;
  };
  auto within = [](Vec2 p, Vec2 c, Vec2 size, float r) {
    const float dx = std::max(0.0f, std::fabs(p.x - c.x) - size.x / 2),
                dy = std::max(0.0f, std::fabs(p.y - c.y) - size.y / 2);
    return dx * dx + dy * dy < r * r;
  };
  const std::set<std::string> looks{"moon", "stove", "lamp", "fridge", "candle", "dawn"};
  int made = 0;
  for (int day = 0; day < 120; ++day)
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto n = DailyKitchen::Candidate(DailyDate{2026, 12, 1}.Plus(day), attempt);
      if (!n) continue;
      ++made;
      SCOPED_TRACE(std::to_string(day) + "/" + std::to_string(attempt));
      ASSERT_GE(n->Covers.size(), 4u);
      ASSERT_GE(n->Foods.size(), 6u);
      EXPECT_TRUE(looks.count(n->Look));
      int total = 0;
      for (const auto& f : n->Foods) total += f->Points;
      EXPECT_GE(total, n->TargetFood + 40);
      for (size_t i = 0; i < n->Covers.size(); ++i) {
        const CoverSpec& c = *n->Covers[i];
        EXPECT_FALSE(within(GameConfig::PlayerStart, c.Pos, c.Size, 89));
        EXPECT_FALSE(within(GameConfig::ExitPos, c.Pos, c.Size, 89));
        for (size_t j = i + 1; j < n->Covers.size(); ++j)
          EXPECT_FALSE(overlaps(c.Pos, c.Size, n->Covers[j]->Pos, n->Covers[j]->Size, 1));
      }
      for (size_t i = 0; i < n->Foods.size(); ++i) {
        const FoodSpec& f = *n->Foods[i];
        EXPECT_FALSE(within(GameConfig::PlayerStart, f.Pos, f.Size, 89));
        EXPECT_FALSE(within(GameConfig::ExitPos, f.Pos, f.Size, 89));
        // Where the roach can stand (20 inside the arena), some spot is within eating range.
        const Vec2 stand = GameConfig::ClampToArena(f.Pos, 20);
        EXPECT_LT(plat::Distance(stand, f.Pos), GameConfig::EatRange);
        for (const auto& c : n->Covers) EXPECT_FALSE(overlaps(f.Pos, f.Size, c->Pos, c->Size, 0.7f));
        for (size_t j = i + 1; j < n->Foods.size(); ++j)
          EXPECT_FALSE(overlaps(f.Pos, f.Size, n->Foods[j]->Pos, n->Foods[j]->Size, 0.7f));
      }
    }
  EXPECT_GT(made, 200);  // the rules leave most candidates standing
}

TEST(DailyKitchen, TheCheckerWinsEveryDaysCounter) {
  LevelChecker checker;
  for (const DailyDate& day : SomeDays) {
    SCOPED_TRACE(day.Text());
    auto night = DailyKitchen::For(day);
    // Seeds other than the ones the kitchen was chosen with.
    const CheckReport r = checker.Check(*night, 500, 3);
    EXPECT_GE(r.Wins, 2);
    EXPECT_LT(r.MedianTime, night->TimeLimit);
  }
}

// ---------------------------------------------------------------- the daily kitchen in the game

namespace {
class DailyGameTest : public GameTest {
 protected:
  // Plays the day's kitchen to a win that took this many seconds.
  void WinDaily(const DailyDate& day, float seconds) {
    game->StartDaily(day);
    game->BeginPlay();
    game->SetTimeLeft(game->Def()->TimeLimit - seconds);
    game->SetFoodEaten(float(game->Def()->TargetFood));
    game->Player->Pos = GameConfig::ExitPos;
    game->TickGame(0, {});
    game->TickGame(0, {});
    ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
  }
};
}  // namespace

TEST_F(DailyGameTest, KeepsTheDaysBestTimeAndStartsAfreshNextDay) {
  const DailyDate day{2026, 12, 26};
  WinDaily(day, 20);
  EXPECT_EQ(Progress::DailyBest(day.Stamp()), 20000);
  EXPECT_EQ(GameManager::BestScore(), 0);  // the campaign's records are not the daily's
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 1), 1);
  WinDaily(day, 25);  // slower: the best stays
  EXPECT_EQ(Progress::DailyBest(day.Stamp()), 20000);
  WinDaily(day, 12.5f);
  EXPECT_EQ(Progress::DailyBest(day.Stamp()), 12500);
  plat::Prefs::Reload();  // saved at once
  EXPECT_EQ(Progress::DailyBest(day.Stamp()), 12500);

  const DailyDate next = day.Plus(1);
  EXPECT_EQ(Progress::DailyBest(next.Stamp()), 0);
  WinDaily(next, 30);  // a new day: its first win is its best, however slow
  EXPECT_EQ(Progress::DailyBest(next.Stamp()), 30000);
  EXPECT_EQ(Progress::DailyBest(day.Stamp()), 0);
}

TEST_F(DailyGameTest, PlaysTheDaysCounterAndLeadsBackToTheMenu) {
  const DailyDate day{2026, 12, 26};
  game->StartDaily(day);
  ASSERT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_TRUE(game->InDaily());
  EXPECT_EQ(game->Def()->Key, "daily");
  EXPECT_EQ(DailyKitchen::Digest(*game->Def()), "d8d91cff37cfde32");
  EXPECT_EQ(game->Covers.size(), game->Def()->Covers.size());
  EXPECT_EQ(game->Score(), 0);
  game->BeginPlay();
  game->DebugTimeout();
  ASSERT_EQ(game->Status(), GameStatus::GameOver);
  game->RestartLevel();  // again: the same day's counter, not level 0 or 1
  EXPECT_TRUE(game->InDaily());
  EXPECT_EQ(DailyKitchen::Digest(*game->Def()), "d8d91cff37cfde32");

  WinDaily(day, 15);
  game->NextLevel();  // nothing follows the daily kitchen
  EXPECT_EQ(game->Status(), GameStatus::Start);
  game->StartLevel(1);
  EXPECT_FALSE(game->InDaily());
}
