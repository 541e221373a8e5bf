// Chef Henri: sight, targets, suspicion, search, pursuit and swats, the patrol route, and his face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/burner_light.h"
#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/settings.h"
#include "platform/ui/ui.h"
#include "support/frame_grab.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

using plat::Pi;

namespace {
constexpr Vec2 C{600, 230};  // where most tests put the chef; open counter around it

int CountPlayed(const char* key) {
  const auto& p = Sfx::Instance->Played();
  return static_cast<int>(std::count(p.begin(), p.end(), key));
}
}  // namespace

class ChefTest : public mf_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game->StartLevel(1);
    chef = game->Chef;
    roach = game->Player;
    level = Levels::Get(1);
    // One cover, parked in the far corner; tests move it where they need a wall.
    cover = game->Covers.front();
    game->Covers = {cover};
    MoveCover({1215, 50});
  }

  void MoveCover(Vec2 p) { cover->GetNode()->SetWorldPosition({p.x, p.y, 0}); }

  // The chef at pos, looking along axis, in state s (a fresh level start otherwise).
  void Place(Vec2 pos, float axis, ChefState s = ChefState::Unaware) {
    chef->ResetFor(level, pos);
    chef->ConeAngle = axis;
    chef->State = s;
  }
  void PutRoach(Vec2 p, bool hiding = false) {
    roach->Pos = p;
    roach->IsHiding = hiding;
  }
  DecoyRoach* AddDecoy(Vec2 p) {
    auto* d = game->EntityRoot()->CreateChild("Decoy")->AddComponent<DecoyRoach>();
    d->Setup(p, {0, 0}, 4, game->EntityRoot());
    game->Decoys.push_back(d);
    return d;
  }
  void ClearDecoys() {
    for (auto* d : game->Decoys) d->GetNode()->Destroy();
    game->Decoys.clear();
  }
  void Tick(int n = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) chef->Tick(dt);
  }

  ChefHenri* chef = nullptr;
  PlayerRoach* roach = nullptr;
  CoverItem* cover = nullptr;
  std::shared_ptr<LevelDef> level;
};

// ---------------------------------------------------------------- sight

TEST_F(ChefTest, SightIsAnInclusiveConeOf340UnitsAndHalfAngle0707) {
  struct Case {
    const char* what;
    float axis, dist, off;
    bool hiding, wall, seen;
  };
  const Case cases[] = {
      {"340 straight ahead", 0, 340, 0, false, false, true},
      {"341 straight ahead", 0, 341, 0, false, false, false},
      {"300 at +0.70", 0, 300, 0.70f, false, false, true},
      {"300 at -0.70", 0, 300, -0.70f, false, false, true},
      {"300 at +0.72", 0, 300, 0.72f, false, false, false},
      {"300 at -0.72", 0, 300, -0.72f, false, false, false},
      {"unwrapped cone angle", 6 * Pi - Pi / 2, 300, 0.70f, false, false, true},
      {"behind him", 0, 100, Pi, false, false, false},
      {"hiding, right in front", 0, 60, 0, true, false, false},
      {"a cover on the line", 0, 200, 0, false, true, false},
  };
  for (const auto& c : cases) {
    Place(C, c.axis);
    const float a = c.axis + c.off;
    const Vec2 p = C + Vec2{std::cos(a), std::sin(a)} * c.dist;
    PutRoach(p, c.hiding);
    MoveCover(c.wall ? (C + p) * 0.5f : Vec2{1215, 50});
    Tick();
    EXPECT_EQ(chef->State, c.seen ? ChefState::Suspicious : ChefState::Unaware) << c.what;
    if (c.seen) {
      EXPECT_EQ(chef->LastKnownPos, p) << c.what;
    }
  }
}

TEST_F(ChefTest, DecoysOverrideTheRoachAndAreSeenThroughCovers) {
  // While a decoy exists, a roach in plain view is ignored.
  Place(C, 0);
  PutRoach(C + Vec2{150, 0});
  DecoyRoach* behind = AddDecoy(C + Vec2{-100, 0});
  Tick();
  EXPECT_EQ(chef->State, ChefState::Unaware);
  EXPECT_EQ(chef->LookAt(), behind->Pos());

  // A decoy behind a cover is still seen.
  ClearDecoys();
  Place(C, 0);
  DecoyRoach* walled = AddDecoy(C + Vec2{200, 0});
  MoveCover(C + Vec2{100, 0});
  Tick();
  EXPECT_EQ(chef->State, ChefState::Suspicious);
  EXPECT_EQ(chef->LastKnownPos, walled->Pos());

  // The nearest decoy is the target; of equally near ones the earlier in the list.
  const Vec2 up{600, 330}, down{600, 130}, right{680, 230}, left{520, 230};
  struct Case {
    std::vector<Vec2> decoys;
    size_t target;
  };
  const Case cases[] = {{{up, down}, 0}, {{down, up}, 0}, {{up, right}, 1}, {{right, up, left}, 0}};
  for (const auto& c : cases) {
    ClearDecoys();
    for (Vec2 p : c.decoys) AddDecoy(p);
    Place(C, Pi);
    Tick();
    EXPECT_EQ(chef->LookAt(), c.decoys[c.target]) << "case with " << c.decoys.size() << " decoys";
  }
}

// ---------------------------------------------------------------- suspicion, search, pursuit

TEST_F(ChefTest, RoachMustBeSeenForATotalOf075sWhileADecoyTriggersAtOnce) {
  // dt 0.25: unseen time costs 1.2 per second, and 0.75 itself is enough.
  struct Case {
    std::vector<bool> seen;
    int pursuitTick;
  };
  const Case cases[] = {
      {{true, true, true}, 2}, {{true, true, false, true, true, true}, 5},  // 0.25 0.5 0.2 0.45 0.7 0.95
  };
  for (const auto& c : cases) {
    Place(C, 0, ChefState::Suspicious);
    const int before = game->Detections();
    for (size_t i = 0; i < c.seen.size(); ++i) {
      PutRoach(C + Vec2{150, 0}, !c.seen[i]);
      Tick(1, 0.25f);
      const bool chasing = static_cast<int>(i) >= c.pursuitTick;
      EXPECT_EQ(chef->State, chasing ? ChefState::Pursuit : ChefState::Suspicious) << "tick " << i;
      EXPECT_EQ(game->Detections(), before + (chasing ? 1 : 0)) << "tick " << i;
    }
  }

  Place(C, 0, ChefState::Suspicious);
  PutRoach(C + Vec2{-100, 0});
  AddDecoy(C + Vec2{150, 0});
  const int before = game->Detections();
  Tick();
  EXPECT_EQ(chef->State, ChefState::Pursuit);
  EXPECT_EQ(game->Detections(), before);
}

class ChefGlimpse : public ChefTest {
 protected:
  // One tick in view, then the roach hides: the chef goes from Unaware to Searching.
  void GlimpseAndHide() {
    Place(C, 0);
    seenAt = C + Vec2{150, 0};
    PutRoach(seenAt);
    Tick(1, Dt);
    ASSERT_EQ(chef->State, ChefState::Suspicious);
    PutRoach(seenAt, true);
    Tick(1, Dt);
    ASSERT_EQ(chef->State, ChefState::Searching);
    ASSERT_EQ(chef->SearchTimer(), 2.5f);
  }
  static constexpr float Dt = 0.125f;
  Vec2 seenAt;
};

TEST_F(ChefGlimpse, AGlimpseIsSearchedFor25sThenHeReturnsToHisRound) {
  GlimpseAndHide();
  for (int i = 0; i < 19; ++i) Tick(1, Dt);
  EXPECT_EQ(chef->State, ChefState::Searching);
  EXPECT_LE(plat::Distance(chef->Pos, seenAt), 25.0f);  // walked to where he saw it
  Tick(1, Dt);
  EXPECT_EQ(chef->State, ChefState::Unaware);
  EXPECT_FLOAT_EQ(chef->PauseTimer(), 0.8f);
}

TEST_F(ChefGlimpse, SeenAgainWhileSearchingHeChasesWithoutAlarmOrDetection) {
  GlimpseAndHide();
  Tick(3, Dt);
  const int errors = CountPlayed("error");
  const int detections = game->Detections();
  PutRoach(seenAt);
  Tick(1, Dt);
  EXPECT_EQ(chef->State, ChefState::Pursuit);
  EXPECT_EQ(CountPlayed("error"), errors);
  EXPECT_EQ(game->Detections(), detections);
}

TEST_F(ChefTest, SuspicionWithNothingSeenSearchesTheOldLastKnownPosition) {
  // Never seen anything this run: (0, 0), kept across level starts, clamped to the corner.
  game->StartLevel(2);
  EXPECT_EQ(chef->LastKnownPos, (Vec2{0, 0}));
  Place({300, 150}, 0, ChefState::Suspicious);
  PutRoach({900, 300}, true);
  Tick(1, 0.125f);
  ASSERT_EQ(chef->State, ChefState::Searching);
  Tick(20, 0.125f);
  EXPECT_EQ(chef->State, ChefState::Unaware);
  EXPECT_NEAR(chef->Pos.x, 190, 1e-3);
  EXPECT_NEAR(chef->Pos.y, 70, 1e-3);
}

// Real frames, so the warning counts down and resolves; the roach cannot die.
TEST_F(ChefTest, SwatsWaitForTheFirstDelayTheCooldownAndAClearCounter) {
  struct Case {
    float telegraph, gap;
  };
  const Case cases[] = {{0.6f, 1.1f}, {2.0f, 2.0f}};
  constexpr float dt = 1.0f / 32;
  for (const auto& c : cases) {
    game->StartLevel(1);
    game->Covers = {};
    game->BeginPlay();
    game->SetInvulnerable(true);
    auto lv = Levels::Get(1);
    lv->SwatTelegraph = c.telegraph;
    chef->ResetFor(lv, roach->Pos + Vec2{100, 0});
    chef->ConeAngle = Pi;
    chef->State = ChefState::Pursuit;

    std::vector<float> swats;
    float lastAttack = 0;
    for (int f = 1; f <= 150; ++f) {
      const bool warningBefore = game->TelegraphActive();
      app->Frame(dt);
      ASSERT_EQ(game->Status(), GameStatus::Playing);
      if (chef->AttackTimer() > lastAttack) {
        swats.push_back(f * dt);
        EXPECT_FALSE(warningBefore) << "swat at " << f * dt << " s over a showing warning";
        EXPECT_EQ(game->GetTelegraph().Pos, roach->Pos);
        EXPECT_FLOAT_EQ(game->GetTelegraph().MaxTime, c.telegraph);
      }
      lastAttack = chef->AttackTimer();
    }
    ASSERT_GE(swats.size(), 2u) << "telegraph " << c.telegraph;
    EXPECT_GE(swats[0], 1.2f);
    EXPECT_LE(swats[0], 1.2f + dt + 1e-4f);
    for (size_t i = 1; i < swats.size(); ++i) {
      EXPECT_GE(swats[i] - swats[i - 1], c.gap - 1e-4f);
      EXPECT_LE(swats[i] - swats[i - 1], c.gap + dt + 1e-4f);
    }
  }
}

TEST_F(ChefTest, AHidingRoachInReachIsSwattedAndHeStrikesWithASquint) {
  // dt 0.25: the cooldown of 1.2 runs out on the fifth tick of the chase, just as the roach hides.
  Place(C, 0, ChefState::Pursuit);
  const Vec2 p = C + Vec2{100, 0};
  PutRoach(p);
  Tick(4, 0.25f);
  ASSERT_FALSE(game->TelegraphActive());
  PutRoach(p, true);
  Tick(1, 0.25f);
  ASSERT_TRUE(game->TelegraphActive());
  EXPECT_EQ(game->GetTelegraph().Pos, p);
  EXPECT_EQ(chef->State, ChefState::Searching);  // stopped at the goal and lost it
  EXPECT_EQ(chef->Action(), "attack");
  EXPECT_LE(chef->EyeRig()->LocalPosition().y, 20 + 3.5f - 7 + 1e-4f);
  // From wide open (1.1 in the chase), 90 % of the way to 0.12 in a quarter second.
  EXPECT_NEAR(chef->EyeOpen(), 0.12f + 0.98f * 0.1f, 1e-3);
}

// ---------------------------------------------------------------- patrol

TEST_F(ChefTest, PatrolRouteHasOnePointPerFoodInsideTheArenaOrFourDefaults) {
  auto lv = Levels::Get(1);
  lv->Foods.clear();
  chef->ResetFor(lv, C);
  EXPECT_EQ(chef->Patrol(), (std::vector<Vec2>{{360, 300}, {640, 260}, {920, 320}, {640, 380}}));

  // Corners clamp 50 inside the arena: x 210..1180, y 90..365.
  auto food = [](float x, float y) {
    auto f = std::make_shared<FoodSpec>();
    f->Pos = {x, y};
    return f;
  };
  lv->Foods = {food(160, 40), food(1230, 415), food(600, 200)};
  chef->ResetFor(lv, C);
  const std::vector<Vec2> want{{210, 90}, {1180, 365}, {577.5f, 265.31089f}};
  ASSERT_EQ(chef->Patrol().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(chef->Patrol()[i].x, want[i].x, 1e-3) << i;
    EXPECT_NEAR(chef->Patrol()[i].y, want[i].y, 1e-3) << i;
  }
}

TEST_F(ChefTest, PatrolLegsWrapAndAFarLegEndsAfter14sOfWalking) {
  // Two points 710 apart: (345, 235) and (1055, 235). Level 1 walks at 90.
  auto lv = Levels::Get(1);
  auto food = [](float x, float y) {
    auto f = std::make_shared<FoodSpec>();
    f->Pos = {x, y};
    return f;
  };
  lv->Foods = {food(300, 200), food(1100, 200)};
  chef->ResetFor(lv, {345, 235});
  PutRoach({900, 100}, true);
  constexpr float dt = 1.0f / 32;

  // Runs until the route index moves; returns how long he walked on the way.
  auto leg = [&] {
    const int32_t start = chef->PatrolIndex();
    int walking = 0;
    for (int i = 0; i < 400 && chef->PatrolIndex() == start; ++i) {
      chef->Tick(dt);
      if (chef->Action() == "walk") ++walking;
    }
    return walking * dt;
  };
  EXPECT_EQ(leg(), 0.0f);  // already on point 0: the leg ends after the opening pause
  EXPECT_EQ(chef->PatrolIndex(), 1);
  const float walked = leg();
  EXPECT_EQ(chef->PatrolIndex(), 0);  // wrapped
  EXPECT_GT(walked, 1.4f - dt);
  EXPECT_LE(walked, 1.4f);
  EXPECT_GT(plat::Distance(chef->Pos, {1055, 235}), 500.0f);  // nowhere near the point
  EXPECT_NEAR(chef->Pos.x, 345 + 90 * walked, 1e-2);

  // The pause after the leg sweeps around the nearest food placement, starting on it.
  const float toFood = std::atan2(200 - chef->Pos.y, 300 - chef->Pos.x);
  EXPECT_NEAR(chef->TargetConeAngle(), toFood, 1e-5);
  chef->Tick(dt);
  EXPECT_NEAR(chef->ConeAngle, toFood + 0.45f * std::sin(3.5f * dt), 1e-5);
  EXPECT_EQ(chef->Velocity, (Vec2{0, 0}));
}

// ---------------------------------------------------------------- the face

TEST_F(ChefTest, BlinkStartsWhenItsTimerRunsOutAndOpensAgainAfter016s) {
  Place(C, -Pi / 2);
  PutRoach({900, 100}, true);
  chef->SetBlinkTimer(0.01f);
  Tick(1, 0.02f);
  EXPECT_NEAR(chef->BlinkTime(), 0.14f, 1e-6);
  EXPECT_GE(chef->BlinkTimer(), 1.8f);
  EXPECT_LE(chef->BlinkTimer(), 4.8f);
  // Wanted opening |2 x 0.875 - 1| = 0.75, approached by the share 1 - 0.0001^dt.
  const float k = 1 - std::pow(0.0001f, 0.02f);
  EXPECT_NEAR(chef->EyeOpen(), 1 - 0.25f * k, 1e-5);
  EXPECT_NEAR(chef->EyePair()->LocalScale().y, chef->EyeOpen(), 1e-6);

  float lowest = chef->EyeOpen();
  for (int i = 0; i < 8; ++i) {
    Tick(1, 0.02f);
    lowest = std::min(lowest, chef->EyeOpen());
  }
  EXPECT_LT(lowest, 0.6f);
  EXPECT_LE(chef->BlinkTime(), 0.0f);  // over after 0.16 s
  Tick(10, 0.02f);
  EXPECT_GT(chef->EyeOpen(), lowest);
}

TEST_F(ChefTest, GazeFollowsTheTargetUnlessUnawareOrOnTopOfHim) {
  // A suspicious chef stands and looks at the roach to his right.
  Place(C, 0, ChefState::Suspicious);
  PutRoach(C + Vec2{200, 0});
  Tick();
  EXPECT_NEAR(chef->FaceDir().x, 1, 1e-5);
  plat::Node* pupil = chef->EyePair()->FindChild("pupil_l");
  ASSERT_NE(pupil, nullptr);
  EXPECT_NEAR(pupil->LocalPosition().x, 9 - 30, 1e-4);
  EXPECT_NEAR(pupil->LocalPosition().y, 7, 1e-4);

  // A target within 1 unit leaves the gaze as it was.
  const Vec2 before = chef->FaceDir();
  PutRoach(chef->Pos + Vec2{0.5f, -0.5f});
  Tick();
  EXPECT_EQ(chef->FaceDir(), before);

  // An unaware chef looking down glances about his cone, not at the roach on his right.
  Place(C, -Pi / 2);
  PutRoach(C + Vec2{200, 0}, true);
  Tick();
  EXPECT_LT(chef->FaceDir().y, -0.8f);
}

TEST_F(ChefTest, ConeAndAlertMarkerFollowTheState) {
  struct Case {
    ChefState s;
    Color cone;    // the fan's own light
    bool filling;  // amber filling it out from him
    int glyph;     // 0 none, 1 "?", 2 "!"
    Color mark;
    float g;
  };
  const Case cases[] = {
      {ChefState::Unaware, GameConfig::ConeUnaware, false, 0, {}, 0},
      {ChefState::Suspicious, GameConfig::ConeUnaware, true, 1, GameConfig::Warn, 1.1f},
      {ChefState::Searching, GameConfig::ConeSearching, false, 2, {0.98f, 0.45f, 0.09f, 1}, 1.1f},
      {ChefState::Pursuit, GameConfig::ConePursuit, false, 2, GameConfig::Accent, 1.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.s));
    Place({500, 200}, 0.5f, c.s);
    chef->SuspicionMeter = 0.5f * GameConfig::GracePeriod;
    chef->ApplyVisuals();
    for (auto* sr : {chef->Cone(), chef->ConeFill()}) {
      plat::Node* cone = sr->GetNode();
      EXPECT_EQ(cone->Parent(), chef->GetNode()->Parent());
      EXPECT_NEAR(cone->WorldPosition().x, 500, 1e-4);
      EXPECT_NEAR(cone->WorldPosition().y, 220, 1e-4);
      EXPECT_NEAR(cone->WorldRotation(), 0.5f * plat::Rad2Deg, 1e-3);
    }
    EXPECT_EQ(chef->Cone()->color, c.cone);
    EXPECT_EQ(chef->ConeFill()->Enabled(), c.filling);
    if (c.filling) {
      EXPECT_EQ(chef->ConeFill()->color, GameConfig::ConeSuspicious);
      // Half way to sure, the amber reaches half way out.
      EXPECT_NEAR(chef->ConeFill()->GetNode()->LocalScale().x, 0.5f * chef->Cone()->GetNode()->LocalScale().x, 1e-5);
    }
    EXPECT_EQ(chef->Bubble()->Enabled(), c.glyph != 0);
    EXPECT_EQ(chef->QueryMark()->Enabled(), c.glyph == 1);
    EXPECT_EQ(chef->AlertMark()->Enabled(), c.glyph == 2);
    if (c.glyph == 2) {
      EXPECT_EQ(chef->AlertMark()->color, c.mark);
    }
  }
}

// The bubble pops in past its size and settles; it fills from the bottom as suspicion rises.
TEST_F(ChefTest, BubblePopsInAndFillsAsSuspicionRises) {
  Place({500, 200}, 0.5f, ChefState::Suspicious);
  std::vector<float> sizes;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    chef->ApplyVisuals();
    sizes.push_back(chef->Bubble()->GetNode()->LocalScale().x);
  }
  const float settled = sizes.back(), peak = *std::max_element(sizes.begin(), sizes.end());
  EXPECT_LT(sizes.front(), 0.7f * settled);
  EXPECT_GT(peak, 1.1f * settled);

  float lastTop = -1;
  for (float meter : {0.1f, 0.4f, 0.7f}) {
    chef->SuspicionMeter = meter;
    chef->ApplyVisuals();
    const std::optional<plat::Rect> cut = chef->BubbleFill()->clip;
    ASSERT_TRUE(cut.has_value());
    EXPECT_GT(cut->y + cut->h, lastTop) << meter;
    lastTop = cut->y + cut->h;
  }
}

TEST_F(ChefTest, EyesOpenWideInAChase) {
  Place(C, 0, ChefState::Pursuit);
  PutRoach({900, 100}, true);  // hidden and far: the chase goes on without a swat
  chef->SetBlinkTimer(100);
  Tick(60, 1.0f / 60);
  EXPECT_NEAR(chef->EyeOpen(), 1.1f, 1e-3);
}

// Each state's face: brows turned by -l and +l and sunk by 0.3 l, its eye, pupil and halo colours;
// and the alert marker bobbing 4 units about 72 (bar) and 56 (dot) above him, by 6 rad/s.
TEST_F(ChefTest, FaceAndAlertMarkerPerState) {
  struct Row {
    ChefState set;
    bool roachInView;
    int ticks;
    ChefState s;
    float brow;
    Color white, pupil, halo;
  };
  const Row rows[] = {
      {ChefState::Unaware,
       false,
       1,
       ChefState::Unaware,
       0,
       {0.99f, 0.96f, 0.90f, 1},
       {0.13f, 0.09f, 0.07f, 1},
       {0.98f, 0.72f, 0.25f, 1}},
      {ChefState::Suspicious,
       true,
       1,
       ChefState::Suspicious,
       8,
       {1, 0.97f, 0.88f, 1},
       {0.22f, 0.12f, 0.06f, 1},
       {0.96f, 0.74f, 0.28f, 1}},
      // Suspicion with nothing in view turns into a search on the first tick.
      {ChefState::Suspicious,
       false,
       2,
       ChefState::Searching,
       16,
       {1, 0.93f, 0.80f, 1},
       {0.30f, 0.09f, 0.05f, 1},
       {0.98f, 0.50f, 0.16f, 1}},
      {ChefState::Pursuit,
       false,
       1,
       ChefState::Pursuit,
       26,
       {1, 0.74f, 0.68f, 1},
       {0.48f, 0.05f, 0.04f, 1},
       {0.95f, 0.24f, 0.18f, 1}},
  };
  auto sprite = [&](plat::Node* parent, const char* name) {
    plat::Node* n = parent->FindChild(name);
    return n ? n->GetComponent<plat::SpriteRenderer>() : nullptr;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.s));
    Place(C, 0, r.set);
    if (r.roachInView)
      PutRoach(C + Vec2{200, 0});
    else
      PutRoach({900, 100}, true);
    Tick(r.ticks);
    ASSERT_EQ(chef->State, r.s);
    for (const char* side : {"l", "r"}) {
      const float sign = side[0] == 'l' ? -1.0f : 1.0f;
      plat::Node* brow = chef->EyeRig()->FindChild(std::string("brow_") + side);
      ASSERT_NE(brow, nullptr);
      EXPECT_NEAR(brow->LocalRotation(), sign * r.brow, 1e-5);
      EXPECT_NEAR(brow->LocalPosition().x, sign * 30, 1e-5);
      EXPECT_NEAR(brow->LocalPosition().y, 36 - 0.3f * r.brow, 1e-5);
      EXPECT_EQ(sprite(chef->EyePair(), (std::string("eye_") + side).c_str())->color, r.white);
      EXPECT_EQ(sprite(chef->EyePair(), (std::string("pupil_") + side).c_str())->color, r.pupil);
    }
    const Color halo = sprite(chef->EyeRig(), "halo")->color;
    EXPECT_EQ(halo.WithAlpha(1), r.halo);
    EXPECT_NEAR(halo.a, 2.5f * 0.14f, 2.5f * 0.05f + 1e-6f);  // strong enough to read on the wood

    if (r.s == ChefState::Unaware) continue;
    // The bob's phase is never reset: read it back from one frame, predict the next.
    const float dt = plat::Time::DeltaTime();
    ASSERT_GT(dt, 0);
    chef->ApplyVisuals();
    plat::Node* bubble = chef->Bubble()->GetNode();
    const float a1 = bubble->LocalPosition().y - ChefHenri::BubbleY;
    EXPECT_LE(std::fabs(a1), 4 + 1e-4f);
    EXPECT_EQ(bubble->LocalPosition().x, 0);
    chef->ApplyVisuals();
    const float a2 = bubble->LocalPosition().y - ChefHenri::BubbleY;
    const float b = std::asin(std::clamp(a1 / 4, -1.0f, 1.0f));
    const float next =
        std::min(std::fabs(a2 - 4 * std::sin(b + 6 * dt)), std::fabs(a2 - 4 * std::sin(Pi - b + 6 * dt)));
    EXPECT_LT(next, 2e-3f) << "a1 " << a1 << ", a2 " << a2;
    // The glyph rides with the bubble, above its tail.
    plat::SpriteRenderer* glyph = r.s == ChefState::Suspicious ? chef->QueryMark() : chef->AlertMark();
    EXPECT_GT(glyph->GetNode()->LocalPosition().y, bubble->LocalPosition().y);
  }
}

// After a chase the face must look calm as soon as a level is set up or the menu shows: the chase's
// eye colours, slanted brows, wide eyes, red cone and "!" stayed until the next tick, or for good
// behind the menu.
TEST_F(ChefTest, ALevelSetUpOrTheMenuCalmsTheFaceAtOnce) {
  struct Face {
    Color white;
    float brow, open;
    Color cone;
    bool marker;
  };
  auto face = [&] {
    auto* eye = chef->EyePair()->FindChild("eye_l")->GetComponent<plat::SpriteRenderer>();
    return Face{eye->color, chef->EyeRig()->FindChild("brow_r")->LocalRotation(), chef->EyePair()->LocalScale().y,
                chef->Cone()->color, chef->Bubble()->Enabled()};
  };
  const Face calm{{0.99f, 0.96f, 0.90f, 1}, 0, 1, GameConfig::ConeUnaware, false};
  struct Way {
    const char* name;
    void (*go)(GameManager&);
  };
  const Way ways[] = {{"restart", [](GameManager& g) { g.RestartLevel(); }},
                      {"next level", [](GameManager& g) { g.NextLevel(); }},
                      {"menu", [](GameManager& g) { g.GoToMenu(); }}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    game->StartLevel(1);
    Place(C, 0, ChefState::Pursuit);
    PutRoach({900, 100}, true);  // hidden and far: the chase goes on without a swat
    chef->SetBlinkTimer(100);
    Tick(60);
    chef->ApplyVisuals();
    const Face chase = face();
    ASSERT_GT(chase.brow, 20);
    ASSERT_GT(chase.open, 1.05f);
    ASSERT_TRUE(chase.marker);
    w.go(*game);
    const Face now = face();
    EXPECT_EQ(chef->State, ChefState::Unaware);
    EXPECT_EQ(now.white, calm.white);
    EXPECT_NEAR(now.brow, calm.brow, 1e-4);
    EXPECT_NEAR(now.open, calm.open, 1e-4);
    EXPECT_EQ(now.cone, calm.cone);
    EXPECT_EQ(now.marker, calm.marker);
  }
}

// Rendered checks of how he is drawn; the briefing holds everything still while frames are taken.
class ChefLookTest : public ChefTest {
 protected:
  void SetUp() override {
    ChefTest::SetUp();
    Hud::Instance->GetCanvas()->GetNode()->SetActive(false);  // the world alone
  }
  void TearDown() override {
    Settings::Current().colourCues = false;
    ChefTest::TearDown();
  }
  std::vector<plat::SpriteRenderer*> ConeParts() const {
    return {chef->Cone(), chef->ConeEdge(), chef->ConeFill(), chef->ConeCue()};
  }
  mf_test::Frame Show() {
    chef->ApplyVisuals();
    roach->ApplyVisuals(0);
    mf_test::Frame f = mf_test::GrabFrame(*app, 0);
    EXPECT_TRUE(f.ok);
    return f;
  }
};

// A chase's red light must not wash over the hero: its body and rim look the same in the cone as
// out of it, while the counter round it is tinted.
TEST_F(ChefLookTest, TheRoachKeepsItsRimInsideTheAlertCone) {
  Place({400, 250}, 0, ChefState::Pursuit);
  PutRoach({600, 250});
  roach->Angle = 0;
  const mf_test::Frame lit = Show();
  for (auto* sr : ConeParts()) sr->GetNode()->SetActive(false);
  const mf_test::Frame unlit = Show();
  for (auto* sr : ConeParts()) sr->GetNode()->SetActive(true);
  roach->GetNode()->SetActive(false);
  const mf_test::Frame bare = Show();
  roach->GetNode()->SetActive(true);

  const int cx = 600, cy = 720 - 250;
  int body = 0, tinted = 0, ground = 0, groundTinted = 0;
  for (int y = cy - 60; y <= cy + 60; ++y)
    for (int x = cx - 60; x <= cx + 60; ++x) {
      const bool near = std::abs(x - cx) <= 30 && std::abs(y - cy) <= 25;
      if (near && lit.Diff(bare, x, y) > 40) {
        ++body;
        tinted += lit.Diff(unlit, x, y) > 16;
      } else if (!near) {
        ++ground;
        groundTinted += lit.Diff(unlit, x, y) > 10;
      }
    }
  EXPECT_GT(body, 400);                  // the roach and its rim are there to look at
  EXPECT_LT(tinted, body / 20) << body;  // and the cone left them alone
  EXPECT_GT(groundTinted, ground / 2);   // while it lights the counter round them
}

// With colour cues on, calm, unsure and chasing differ in a grey picture of the cone: by pattern,
// which the cue draws, not by hue alone.
TEST_F(ChefLookTest, WithColourCuesTheConeStatesDifferInGrey) {
  PutRoach({1200, 60}, true);
  auto grey = [&](ChefState s, bool cues) {
    Settings::Current().colourCues = cues;
    Place({300, 250}, 0, s);
    chef->SuspicionMeter = 0.6f * GameConfig::GracePeriod;
    const mf_test::Frame f = Show();
    std::vector<int> g;
    for (int y = 720 - 250 - 60; y <= 720 - 250 + 60; ++y)
      for (int x = 430; x <= 640; ++x) {
        const plat::Rgba8& p = f.At(x, y);
        g.push_back((299 * p.r + 587 * p.g + 114 * p.b) / 1000);
      }
    return g;
  };
  auto differing = [](const std::vector<int>& a, const std::vector<int>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(a[i] - b[i]) > 10;
    return n;
  };
  const ChefState states[] = {ChefState::Unaware, ChefState::Suspicious, ChefState::Pursuit};
  std::vector<std::vector<int>> cued;
  for (ChefState s : states) cued.push_back(grey(s, true));
  const int area = int(cued[0].size());
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) EXPECT_GT(differing(cued[i], cued[j]), area / 20) << i << " vs " << j;
  // The cue is what is drawn: unsure and chasing look different with it than without.
  for (int i : {1, 2}) EXPECT_GT(differing(cued[i], grey(states[i], false)), area / 50) << i;
}

// ---------------------------------------------------------------- nights' own rules

// In a burner's light the cone reaches 1.3 times as far and opens 1.5 times as wide; elsewhere on
// the same night it is the plain cone.
TEST_F(ChefTest, ABurnersLightWidensAndLengthensTheCone) {
  struct Case {
    const char* what;
    float dist, off;
    bool lit, seen;
  };
  const Case cases[] = {
      {"300 at 0.9, in the dark", 300, 0.9f, false, false},
      {"300 at 0.9, in the light", 300, 0.9f, true, true},
      {"300 at 1.08, past even the lit edge", 300, 1.08f, true, false},
      {"420 ahead, in the dark", 420, 0, false, false},
      {"420 ahead, in the light", 420, 0, true, true},
      {"450 ahead, past the lit reach", 450, 0, true, false},
  };
  const Vec2 from{300, 230};
  for (const auto& c : cases) {
    const Vec2 p = from + Vec2{std::cos(c.off), std::sin(c.off)} * c.dist;
    level->Burners = {{c.lit ? p : Vec2{1100, 400}, 60}};
    Place(from, 0);
    PutRoach(p);
    EXPECT_EQ(chef->InLight(p), c.lit) << c.what;
    Tick();
    EXPECT_EQ(chef->State, c.seen ? ChefState::Suspicious : ChefState::Unaware) << c.what;
  }
  // Hiding still hides, lit or not.
  const Vec2 p = from + Vec2{200, 0};
  level->Burners = {{p, 80}};
  Place(from, 0);
  PutRoach(p, true);
  Tick();
  EXPECT_EQ(chef->State, ChefState::Unaware);
}

// What is drawn in a burner's light is what the rule sees there past the plain cone: every texel
// inked in full is a point the lit cone sees and the plain one does not, and every blank texel in
// the disc one it does not add.
TEST_F(ChefTest, ABurnersDrawnSightIsTheLitConesOwn) {
  const BurnerSpec spec{{620, 300}, 120};
  auto* burner = game->EntityRoot()->CreateChild("Burner")->AddComponent<BurnerLight>();
  burner->Setup(spec, game->EntityRoot());
  struct Case {
    const char* what;
    Vec2 from;
    float axis;
    bool shown;
  };
  const Case cases[] = {
      {"looking into the light", {300, 300}, 0.2f, true},
      {"its edge across the light", {420, 120}, 0.1f, true},
      {"looking away", {300, 300}, Pi, false},
      {"too far to reach it", {60, 640}, -0.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level->Burners = {spec};
    Place(c.from, c.axis);
    burner->ShowSight(chef);
    EXPECT_EQ(burner->SightShown(), c.shown);
    if (!c.shown) continue;
    const plat::Texture& t = burner->SightPixels();
    const int n = BurnerLight::SightSize;
    const float step = 2 * spec.Radius / float(n);
    int full = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const Vec2 p{spec.Pos.x - spec.Radius + (float(x) + 0.5f) * step,
                     spec.Pos.y - spec.Radius + (float(y) + 0.5f) * step};
        const uint8_t a = t.GetPixel(x, y).a;
        if (a != 0 && a != 255) continue;  // an edge, softened
        level->Burners = {spec};
        const bool lit = chef->InCone(p);
        level->Burners.clear();
        const bool plain = chef->InCone(p);
        const bool inDisc = plat::Distance(p, spec.Pos) <= spec.Radius;
        if (a == 255) {
          ++full;
          EXPECT_TRUE(inDisc && lit && !plain) << x << "," << y;
        } else if (inDisc && lit && !plain) {
          ADD_FAILURE() << "blank where the light shows him more: " << x << "," << y;
        }
      }
    EXPECT_GT(full, 50);
  }
}

// A night's own routes replace the one from the food, and he walks a lap of each in turn.
TEST_F(ChefTest, ANightsRoutesAreWalkedALapEachInTurn) {
  const std::vector<Vec2> wall{{300, 330}, {500, 330}}, front{{500, 120}, {300, 120}, {400, 60}};
  level->Routes = {wall, front};
  chef->ResetFor(level, wall[0]);
  PutRoach({1200, 60}, true);
  EXPECT_EQ(chef->Patrol(), wall);
  // Points are kept 50 inside the arena, like the food's route: (400, 60) becomes (400, 90).
  std::vector<int32_t> routes;
  for (int i = 0; i < 60 * 40 && routes.size() < 3; ++i) {
    const int32_t before = chef->Route();
    chef->Tick(1.0f / 60);
    if (chef->Route() != before) routes.push_back(chef->Route());
  }
  EXPECT_EQ(routes, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(chef->Patrol(), (std::vector<Vec2>{{500, 120}, {300, 120}, {400, 90}}));
  // One route alone is walked lap after lap.
  level->Routes = {front};
  chef->ResetFor(level, front[0]);
  for (int i = 0; i < 60 * 20; ++i) chef->Tick(1.0f / 60);
  EXPECT_EQ(chef->Route(), 0);
}
