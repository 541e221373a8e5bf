// Sight blocking, swats, counter sweeps, scoring and stored progress; and the chef end to end.
#include <gtest/gtest.h>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "platform/log.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

using mf_test::GameTest;

namespace {
constexpr float Dt = 1.0f / 60;

class ThreatTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlaying(1);
    game->SetSweepTimer(1000);
  }
  // Keeps the chef out of the way: far off and looking at the wall.
  void ParkChef() {
    game->Chef->Pos = {1200, 400};
    game->Chef->ConeAngle = plat::Pi / 2;
  }
  DecoyRoach* AddDecoy(Vec2 at) {
    auto* d = game->EntityRoot()->CreateChild("Decoy")->AddComponent<DecoyRoach>();
    d->Setup(at, {0, 0}, 10, game->EntityRoot());
    game->Decoys.push_back(d);
    return d;
  }
  // Runs frames until the marker is gone (the strike) or n frames pass.
  void UntilStrike(int n = 120) {
    for (int i = 0; i < n && game->TelegraphActive(); ++i) app->Frame(Dt);
  }
};
}  // namespace

TEST_F(ThreatTest, SwatHitsOnTheRimAndMissesJustOutside) {
  for (float gap : {58.0f, 58.01f}) {
    StartPlaying(1);
    ParkChef();
    const Vec2 target{700, 360};
    game->Player->Pos = target + Vec2{gap, 0};
    DecoyRoach* inside = AddDecoy(target + Vec2{0, 30});
    DecoyRoach* outside = AddDecoy(target + Vec2{0, -70});
    plat::Handle<DecoyRoach> hIn(inside), hOut(outside);
    plat::LogCapture log;
    game->BeginSwat(target, 0.3f);
    ASSERT_TRUE(game->TelegraphActive());
    UntilStrike();
    app->Frame(Dt);  // deferred destruction
    if (gap <= 58) {
      EXPECT_EQ(game->Status(), GameStatus::GameOver);
      EXPECT_EQ(log.Count("[Game] Lost: swat"), 1);
      EXPECT_EQ(Hud::Instance->OverTitle(), "被拍扁了！");
      EXPECT_TRUE(hIn.Alive());  // a strike that kills the roach leaves the decoys be
    } else {
      EXPECT_EQ(game->Status(), GameStatus::Playing);
      EXPECT_FALSE(hIn.Alive());
      EXPECT_TRUE(hOut.Alive());
      EXPECT_EQ(game->Decoys.size(), 1u);
    }
  }
}

TEST_F(ThreatTest, InvulnerableRoachOnlyLosesDecoys) {
  ParkChef();
  game->SetInvulnerable(true);
  game->Player->Pos = {700, 360};
  plat::Handle<DecoyRoach> d(AddDecoy({710, 360}));
  game->BeginSwat({700, 360}, 0);  // no warning time: strikes at the next frame, no division by zero
  UntilStrike(3);
  app->Frame(Dt);
  EXPECT_FALSE(game->TelegraphActive());
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_FALSE(d.Alive());
}

TEST_F(ThreatTest, MarkerFreezesWhilePaused) {
  ParkChef();
  game->Player->Pos = {300, 380};
  game->BeginSwat({700, 360}, 0.5f);
  Frames(6);
  float t = game->GetTelegraph().Timer;
  game->TogglePause();
  Frames(30);
  EXPECT_FLOAT_EQ(game->GetTelegraph().Timer, t);
  EXPECT_TRUE(game->TelegraphActive());
}

TEST_F(ThreatTest, SightLineSamplesBetweenTheEnds) {
  CoverItem* rice = game->CoverById("c_rice");  // (274, 118), its box reaches 27.38 to each side
  const Vec2 c = rice->Pos();
  EXPECT_TRUE(game->IsBlockedByCover(c + Vec2{-40, 0}, c + Vec2{40, 0}));
  // Only the first end lies in the box; the 14 samples between (2, 4, ... 28 further) are all outside.
  EXPECT_FALSE(game->IsBlockedByCover(c + Vec2{27, 0}, c + Vec2{57, 0}));
  EXPECT_FALSE(game->IsBlockedByCover(c + Vec2{-57, 0}, c + Vec2{-27, 0}));
}

// A walking chef shoves a cover between "away from him" (weight 0.4) and his own way (0.6), blended
// as directions: across the ±π seam a blend of the angles as numbers pointed the other way.
TEST_F(ThreatTest, WalkingChefPushesBetweenAwayAndHisWay) {
  struct Case {
    float away, walk, push;
  };
  const Case cases[] = {{3.0f, -3.0f, -3.1131f},
                        {-3.0f, 3.0f, 3.1131f},
                        {2.9f, -2.6f, -2.9092f},
                        {plat::Pi / 2, 0, 0.588f},
                        {0.3f, -0.3f, -0.0618f}};
  CoverItem* salt = game->CoverById("c_salt");
  const Vec2 p = salt->Pos();
  for (const auto& c : cases) {
    salt->PushCooldown = 0;
    salt->Velocity = {};
    salt->PushFrom(p - Vec2{std::cos(c.away), std::sin(c.away)} * 50, Vec2{std::cos(c.walk), std::sin(c.walk)} * 100);
    EXPECT_NEAR(salt->Velocity.x, 240 * std::cos(c.push), 0.05f) << c.away << " / " << c.walk;
    EXPECT_NEAR(salt->Velocity.y, 240 * std::sin(c.push), 0.05f) << c.away << " / " << c.walk;
  }
}

// A shoved cover slides until friction stops it or it meets another cover's edge; it never slides
// onto one (the wok once ended up on the cutting board). The seasoning dish is laid out a little
// over the board's top edge: it may part from it but not go deeper.
TEST_F(ThreatTest, SlidingCoversStopAtEachOther) {
  struct Case {
    const char* id;
    Vec2 velocity;
    Vec2 end;
  };
  const Case cases[] = {
      {"c_wok", {240, 0}, {673, 200}},      // its right edge meets the seasoning dish's 11 further
      {"c_season", {-240, 0}, {841, 279}},  // 11 to the wok's edge
      {"c_season", {0, -240}, {852, 279}},  // already over the board: cannot go deeper
      {"c_rice", {240, 0}, {354.1f, 118}},  // passes below the salt bowl: friction alone stops it
  };
  auto overlap = [](const CoverItem* a, const CoverItem* b) {
    Vec2 d = b->Pos() - a->Pos(), r = (a->Size + b->Size) * 0.5f;
    return std::max(0.0f, r.x - std::fabs(d.x)) * std::max(0.0f, r.y - std::fabs(d.y));
  };
  for (const auto& c : cases) {
    StartPlaying(1);
    ParkChef();
    CoverItem* cover = game->CoverById(c.id);
    std::vector<float> before;
    for (auto* other : game->Covers) before.push_back(overlap(cover, other));
    cover->Velocity = c.velocity;
    for (int i = 0; i < 300 && cover->Velocity.SqrLength() > 0; ++i) cover->Tick(Dt);
    EXPECT_NEAR(cover->Pos().x, c.end.x, 0.5f) << c.id;
    EXPECT_NEAR(cover->Pos().y, c.end.y, 0.5f) << c.id;
    for (size_t i = 0; i < game->Covers.size(); ++i) {
      if (game->Covers[i] != cover) {
        EXPECT_LE(overlap(cover, game->Covers[i]), before[i] + 0.01f) << c.id;
      }
    }
  }
}

TEST_F(ThreatTest, CoverBoxAndPushes) {
  CoverItem* salt = game->CoverById("c_salt");  // 46 x 62: the box is at least 52 x 44
  const Vec2 p = salt->Pos();
  EXPECT_TRUE(salt->Contains(p + Vec2{26, 0}));  // on the edge counts
  EXPECT_FALSE(salt->Contains(p + Vec2{26.1f, 0}));
  EXPECT_TRUE(salt->Contains(p + Vec2{0, 22.9f}));  // 62 x 0.74 = 45.88 high
  EXPECT_FALSE(salt->Contains(p + Vec2{0, 23.0f}));
  salt->PushFrom(p + Vec2{85.5f, 0}, {});
  EXPECT_EQ(salt->Velocity, (Vec2{0, 0}));
  salt->PushFrom(p + Vec2{85, 0}, {});  // a standing chef shoves it straight away from himself
  EXPECT_NEAR(salt->Velocity.x, -240, 1e-3);
  EXPECT_NEAR(salt->Velocity.y, 0, 1e-3);
  salt->Velocity = {};
  salt->PushFrom(p + Vec2{10, 0}, {});  // cooling down
  EXPECT_EQ(salt->Velocity, (Vec2{0, 0}));
  // A push of 240 slides for about 1.23 s and never ends within 35 of the edge.
  salt->PushCooldown = 0;
  salt->PushFrom(p + Vec2{0, -10}, {});
  float t = 0;
  while (salt->Velocity.SqrLength() > 0 && t < 3) {
    salt->Tick(Dt);
    t += Dt;
  }
  EXPECT_NEAR(t, 1.23f, 0.03f);
  EXPECT_LE(salt->Pos().y, GameConfig::Arena.y + GameConfig::Arena.h - 35 + 1e-3);
}

TEST_F(ThreatTest, SweepsKeepTheLevelWinnable) {
  // Level 1, 70 of 80 eaten: a sweep must leave at least 14 points on the counter.
  game->SetFoodEaten(70);
  auto keepOnly = [&](std::initializer_list<std::pair<const char*, float>> left) {
    for (auto* f : game->Foods) f->Eaten = true;
    for (auto [id, pts] : left) {
      FoodItem* f = game->FoodById(id);
      f->Eaten = false;
      f->Points = pts;
    }
  };
  keepOnly({{"f_greens", 20}});
  game->SweepFood(2);
  EXPECT_FALSE(game->FoodById("f_greens")->Eaten);
  EXPECT_EQ(Hud::Instance->ToastText(), "");

  keepOnly({{"f_greens", 20}, {"f_chili", 10}});  // only the chili can go: 20 stay
  game->SweepFood(2);
  EXPECT_TRUE(game->FoodById("f_chili")->Vanishing());
  EXPECT_FALSE(game->FoodById("f_greens")->Eaten);
  EXPECT_EQ(Hud::Instance->ToastText(), "亨利收走了一样食材！");

  keepOnly({{"f_greens", 40}, {"f_chili", 25}, {"f_tofu", 30}});
  game->SweepFood(2);
  int swept = 0;
  for (const char* id : {"f_greens", "f_chili", "f_tofu"}) swept += game->FoodById(id)->Eaten;
  EXPECT_EQ(swept, 2);
  EXPECT_EQ(Hud::Instance->ToastText(), "亨利收走了 2 样食材，抓紧时间！");
}

TEST_F(ThreatTest, SweepTimerFiresBetween26And34Seconds) {
  StartPlaying(2);
  float delay = game->SweepTimer();
  EXPECT_GE(delay, 26);
  EXPECT_LE(delay, 34);
  game->SetSweepTimer(Dt / 2);
  game->Player->Pos = {1200, 60};
  game->TickGame(Dt, {});
  int gone = 0;
  for (auto* f : game->Foods) gone += f->Vanishing();
  EXPECT_GE(gone, 1);
  EXPECT_LE(gone, 2);
  EXPECT_GE(game->SweepTimer(), 26);
}

TEST_F(ThreatTest, WinningScoresStarsByDetections) {
  struct Case {
    int detections, stars, earned;
  };
  const Case cases[] = {{0, 3, 3389}, {1, 2, 2889}, {2, 2, 2889}, {3, 1, 2389}};
  for (const auto& c : cases) {
    StartPlaying(1);
    for (int i = 0; i < c.detections; ++i) game->RegisterDetection();
    game->SetFoodEaten(85.3f);
    game->SetTimeLeft(30.5f);
    game->Player->Pos = GameConfig::ExitPos;
    game->TickGame(0, {});
    ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
    EXPECT_EQ(game->Stars(), c.stars);
    EXPECT_EQ(game->Score(), c.earned);
  }
}

TEST_F(ThreatTest, WinsOnlyEverRaiseTheStoredLevel) {
  plat::Prefs::SetInt("sh_unlocked", 3);
  plat::Prefs::SetInt("sh_best", 99999);
  game->SetFoodEaten(80);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), 3);
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 99999);
  EXPECT_EQ(Hud::Instance->BestText(), "最高分  99999");
}

TEST_F(ThreatTest, DebugLossesOnlyWhilePlaying) {
  plat::LogCapture log;
  game->TogglePause();
  game->DebugSwat();
  game->DebugTimeout();
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  game->TogglePause();
  game->DebugTimeout();
  EXPECT_EQ(game->Status(), GameStatus::GameOver);
  EXPECT_EQ(Hud::Instance->OverSub(), "60 秒内没吃够目标分数，晚饭保住了。");
  EXPECT_EQ(log.Count("[Game] Lost: timeout"), 1);
}

// The chef for real: a roach left in his view is spotted, chased, warned and struck.
TEST_F(ThreatTest, ARoachLeftInViewIsSpottedChasedAndSwatted) {
  auto st = game->ChooseStaging();
  game->Chef->Pos = st.Eye;
  game->Chef->FaceTowards(st.Spot);
  game->Player->Pos = st.Spot;
  plat::LogCapture log;
  bool warned = false, chased = false;
  for (int i = 0; i < 60 * 10 && game->Status() == GameStatus::Playing; ++i) {
    app->Frame(Dt);
    warned = warned || game->TelegraphActive();
    chased = chased || game->Chef->State == ChefState::Pursuit;
  }
  EXPECT_TRUE(chased);
  EXPECT_TRUE(warned);
  EXPECT_GE(game->Detections(), 1);
  EXPECT_EQ(game->Status(), GameStatus::GameOver);
  EXPECT_EQ(log.Count("[Game] Lost: swat"), 1);
}

TEST_F(ThreatTest, ARoachHidingBehindTheWokIsNotSeen) {
  CoverItem* wok = game->CoverById("c_wok");
  game->Player->Pos = game->HideSpot(wok);
  game->Chef->Pos = wok->Pos() + Vec2{0, 200};
  game->Chef->FaceTowards(game->Player->Pos);
  for (int i = 0; i < 60; ++i) {
    app->Frame(Dt);
    ASSERT_TRUE(game->Player->IsHiding);
    EXPECT_NE(game->Chef->State, ChefState::Suspicious);
  }
  EXPECT_EQ(game->Detections(), 0);
}

// A walking chef (faster than 10 units a second) shoves a cover 60 % of the way from straight
// away from him towards where he walks; a slower one straight away. The cases turn by little,
// where blending the angles and blending the directions agree.
TEST_F(ThreatTest, AWalkingChefsPushLeansTowardsHisWay) {
  struct Case {
    Vec2 chefFromCover;
    float speed, walk, pushed;
  };
  const Case cases[] = {
      {{-60, 0}, 0, 0, 0},
      {{-60, 0}, 10, 0.3f, 0},
      {{-60, 0}, 10.5f, 0.3f, 0.18f},
      {{-60, 0}, 40, -0.3f, -0.18f},
      {{0, -60}, 40, plat::Pi / 2 - 0.3f, plat::Pi / 2 - 0.18f},
      {{50, 50}, 120, -2.2f, -2.2625f},  // away is -3/4 pi
  };
  CoverItem* salt = game->CoverById("c_salt");
  for (const Case& c : cases) {
    salt->PushCooldown = 0;
    salt->Velocity = {};
    salt->PushFrom(salt->Pos() + c.chefFromCover, Vec2{std::cos(c.walk), std::sin(c.walk)} * c.speed);
    SCOPED_TRACE(c.pushed);
    EXPECT_NEAR(salt->Velocity.Length(), 240, 1e-3);
    EXPECT_NEAR(std::atan2(salt->Velocity.y, salt->Velocity.x), c.pushed, 2e-3);
  }
}
