// The roach, food, decoys and the rules of the play tick.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "platform/log.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

using mf_test::GameTest;

namespace {
constexpr float Dt = 1.0f / 60;

// Fixture that leaves each test in a level 1 already being played, with the sweep timer out of the
// way. Tests then set positions, points and cooldowns directly and advance the game by hand-made
// ticks, so each outcome follows from numbers in the test.
class PlayTest : public GameTest {
 protected:
  void SetUp() override {
    // The base fixture runs first, because StartPlaying and the lines after it need a game to work
    // on.
    GameTest::SetUp();
    StartPlaying(1);
    roach = game->Player;
    game->SetSweepTimer(1000);  // no counter sweeps unless a test asks
  }
  // Linear search by spec id among the current level's foods. An id the level lacks gives nullptr,
  // and the tests use the result unchecked, so pass only ids that the level being played has.
  FoodItem* Food(const std::string& id) {
    for (auto* f : game->Foods)
      if (f->Spec->Id == id) return f;
    return nullptr;
  }
  PlayerRoach* roach = nullptr;
};
}  // namespace

TEST(PlayerRoachMath, SignedAngleDifference) {
  struct Case {
    float a, b, d;
  };
  // The result is b - a brought into (-180, 180]. From 179 to -179 the raw -358 becomes 2, from
  // 720 to 10 the raw -710 becomes 10, and a half turn comes out as +180 either way.
  const Case cases[] = {{0, -90, -90}, {179, -179, 2}, {-179, 179, -2}, {0, 180, 180}, {0, -180, 180}, {720, 10, 10}};
  for (const auto& c : cases)
    EXPECT_NEAR(PlayerRoach::SignedAngleDifference(c.a, c.b), c.d, 1e-3) << c.a << "->" << c.b;
}

TEST_F(PlayTest, RoachMovesAtFullSpeedInAnyDirection) {
  // Inputs of different lengths must give the same speed: the vector supplies a direction, not a
  // throttle. At 230 units per second, 0.1 s covers 23 units.
  for (Vec2 move : {Vec2{1, 1}, Vec2{0.1f, 0}, Vec2{-0.3f, 0.2f}}) {
    // Start each step well away from the arena edges, or clamping could shorten the 23 units.
    roach->Pos = {600, 220};
    roach->Tick(0.1f, move);
    EXPECT_NEAR(roach->Velocity.Length(), 230, 1e-3);
    EXPECT_NEAR(plat::Distance(roach->Pos, {600, 220}), 23, 1e-3);
  }
  // Tiny input counts as none: nothing turns or wiggles.
  float angle = roach->Angle, wiggle = roach->Wiggle();
  // This input is about 0.032 long and counts as none, while the 0.1 above counted as a full move,
  // so the dead zone ends between the two.
  roach->Tick(0.1f, {0.03f, 0.01f});
  EXPECT_EQ(roach->Velocity, (Vec2{0, 0}));
  EXPECT_EQ(roach->Angle, angle);
  EXPECT_EQ(roach->Wiggle(), wiggle);
}

TEST_F(PlayTest, RoachTurnsTheShortWay) {
  roach->Angle = 0;
  roach->Tick(Dt, {0, -1});
  EXPECT_LT(roach->Angle, 0);  // clockwise towards -90 degrees
  // One tick covers 14 * Dt of the remaining angle: 14/60 of -90 degrees is about -21 degrees.
  EXPECT_NEAR(roach->Angle, -14 * Dt * plat::Pi / 2, 1e-4);
  roach->Angle = 179 * plat::Deg2Rad;
  // With a whole second 14 * dt is far above 1, yet the turn ends on the target instead of
  // overshooting. The angle is left unwrapped, so it reads 181 and not -179.
  roach->Tick(1.0f, {std::cos(-179 * plat::Deg2Rad), std::sin(-179 * plat::Deg2Rad)});
  EXPECT_NEAR(roach->Angle * plat::Rad2Deg, 181, 1e-2);  // +2 degrees, not -358
}

TEST_F(PlayTest, ArenaEdgesAndDashes) {
  // The start is already left of the limit. A second of walking would lead to 170 - 230 = -60, and
  // the clamp brings it back to 180.
  roach->Pos = {170, 100};
  roach->Tick(1, {-1, 0});
  EXPECT_FLOAT_EQ(roach->Pos.x, 180);

  // Dashing into the right edge lands 25 inside; after-images spread over the shortened path.
  roach->Pos = {1130, 200};
  roach->Angle = 0;
  ASSERT_TRUE(roach->TryDash());
  EXPECT_FLOAT_EQ(roach->Pos.x, 1205);
  ASSERT_EQ(roach->Trails().size(), 4u);
  // The four images stand at x = 1130, 1155, 1180 and 1205, from the start of the dash to its end,
  // with alphas 0.8, 0.65, 0.5 and 0.35. The oldest position is thus the strongest.
  for (int i = 0; i < 4; ++i) {
    auto* sr = roach->Trails()[i].Sr.Get();
    ASSERT_NE(sr, nullptr);
    EXPECT_NEAR(sr->GetNode()->WorldPosition().x, 1130 + 75.0f * i / 3, 1e-3);
    EXPECT_FLOAT_EQ(roach->Trails()[i].Alpha, 0.8f - 0.15f * i);
  }
  EXPECT_FLOAT_EQ(roach->DashCooldown, 4);
  EXPECT_FALSE(roach->TryDash());  // cooling down: nothing happens
  EXPECT_EQ(roach->Trails().size(), 4u);

  // From rest against the edge the dash goes 5 units back and still costs the cooldown.
  roach->ResetTo({1210, 200});
  roach->Angle = 0;
  EXPECT_TRUE(roach->TryDash());
  EXPECT_FLOAT_EQ(roach->Pos.x, 1205);
}

TEST_F(PlayTest, AfterImagesFadeAndCooldownsStopAtZero) {
  roach->Angle = 0;
  ASSERT_TRUE(roach->TryDash());
  // Keep copies of the handles: the trail entries themselves go away, and the handles can still
  // tell whether the sprites live.
  auto faint = roach->Trails()[3].Sr, strong = roach->Trails()[0].Sr;
  for (int i = 0; i < 6; ++i) roach->Tick(Dt, {});  // 0.1 s: 0.35 - 0.35 = 0
  Frames(1);                                        // deferred destruction
  EXPECT_FALSE(faint.Alive());
  EXPECT_TRUE(strong.Alive());
  // Alpha falls by 3.5 per second. Fourteen ticks take off about 0.817, just enough for the
  // strongest image, which started at 0.8.
  for (int i = 0; i < 8; ++i) roach->Tick(Dt, {});  // 0.233 s in all
  Frames(1);
  EXPECT_FALSE(strong.Alive());
  EXPECT_TRUE(roach->Trails().empty());
  roach->DecoyCooldown = 0.01f;
  roach->DashCooldown = 0.01f;
  // A full second against 0.01 s left would give -0.99 without the stop at zero.
  roach->Tick(1, {});
  EXPECT_EQ(roach->DashCooldown, 0);
  EXPECT_EQ(roach->DecoyCooldown, 0);
}

TEST_F(PlayTest, EatingRangeIsStrictlyBelow45) {
  FoodItem* greens = Food("f_greens");
  for (float gap : {45.0f, 44.9f}) {
    // Refill before each try so that both gaps are tested against the same amount of food.
    greens->Points = 40;
    Vec2 fp = greens->Pos();
    roach->Pos = {fp.x - gap, fp.y};
    float before = game->FoodEaten();
    game->TickGame(Dt, {});
    bool ate = game->FoodEaten() > before;
    EXPECT_EQ(ate, gap < 45) << gap;
    EXPECT_EQ(roach->IsEating, gap < 45);
  }
}

TEST_F(PlayTest, LastBiteTakesOnlyWhatIsLeft) {
  FoodItem* egg = Food("f_egg");
  // A tick's bite is 40 / 60, about 0.67, so 0.3 is less than one bite and the score may rise by
  // 0.3 alone.
  egg->Points = 0.3f;
  roach->Pos = egg->Pos();
  const Vec2 tofu = Food("f_tofu")->Pos();
  // If the tofu were in reach too, its bite would add to the score and spoil the exact sum below.
  ASSERT_GE(plat::Distance(roach->Pos, tofu), 45);
  game->TickGame(Dt, {});
  EXPECT_FLOAT_EQ(game->FoodEaten(), 0.3f);
  EXPECT_TRUE(egg->Eaten);
  EXPECT_FALSE(egg->Art()->Enabled());
  // Eaten food is hidden at once; the vanishing animation belongs to food that is swept away.
  EXPECT_FALSE(egg->Vanishing());
}

TEST_F(PlayTest, TwoFoodsInReachAreEatenAtOnce) {
  // The egg pair (369, 120) and tofu (449, 105) are 81 apart: stand between them.
  FoodItem* a = Food("f_eggpair");
  FoodItem* b = Food("f_tofu");
  // The midpoint is about 40.5 from each food, inside the reach of 45. Each loses a full bite of
  // 0.67, so the score grows by 1.33: the eating rate is not shared out.
  roach->Pos = (a->Pos() + b->Pos()) * 0.5f;
  game->TickGame(Dt, {});
  EXPECT_NEAR(a->Points, 25 - 40 * Dt, 1e-4);
  EXPECT_NEAR(b->Points, 30 - 40 * Dt, 1e-4);
  EXPECT_NEAR(game->FoodEaten(), 80 * Dt, 1e-4);
}

TEST_F(PlayTest, FoodBarAtHalf) {
  FoodItem* greens = Food("f_greens");
  greens->Points = 20;
  // No tick runs in this test, so the bar has to be refreshed by hand after Points changes.
  greens->UpdateVisual();
  auto* fill = greens->BarFill();
  EXPECT_TRUE(fill->Enabled());
  // Scale times sprite size is the drawn width. Half full is 16 wide and centred at -8, so the
  // left end sits at -16 and the bar shrinks towards the left.
  EXPECT_NEAR(fill->GetNode()->LocalScale().x * fill->sprite->BoundsSize().x, 16, 1e-4);
  EXPECT_NEAR(fill->GetNode()->LocalPosition().x, -8, 1e-4);
  EXPECT_NEAR(fill->color.r, 0.535f, 1e-4);
  EXPECT_NEAR(fill->color.g, 0.52f, 1e-4);
  EXPECT_NEAR(fill->color.b, 0.32f, 1e-4);
  greens->Points = 40 * 0.9995f;  // a hair below full: no bar yet
  greens->UpdateVisual();
  EXPECT_FALSE(fill->Enabled());
}

TEST_F(PlayTest, ExitOpensOnceAtTheTargetAndWinsOnlyWhenOpen) {
  roach->Pos = GameConfig::ExitPos;
  game->TickGame(Dt, {});
  EXPECT_EQ(game->Status(), GameStatus::Playing);  // standing on the closed exit wins nothing
  EXPECT_FALSE(game->ExitCrack()->Enabled());

  // Stand away from the exit, so that the tick which opens it cannot also win the level.
  roach->Pos = {600, 380};
  game->SetFoodEaten(80);
  game->TickGame(Dt, {});
  EXPECT_TRUE(game->EscapeUnlocked());
  EXPECT_TRUE(game->ExitCrack()->Enabled());
  float pop = game->ExitPop();
  EXPECT_GT(pop, 0);
  // The opening sound has played by now. Compare counts, since a second tick above the target must
  // not play it again.
  size_t powerups = std::count(Sfx::Instance->Played().begin(), Sfx::Instance->Played().end(), "powerup");
  game->SetFoodEaten(90);
  game->TickGame(Dt, {});
  EXPECT_EQ(std::count(Sfx::Instance->Played().begin(), Sfx::Instance->Played().end(), "powerup"), long(powerups));

  // Half a second of ticks completes the pop, which must stop at exactly 1, with the crack at its
  // full width of 86.
  for (int i = 0; i < 30; ++i) game->TickGame(Dt, {});
  EXPECT_EQ(game->ExitPop(), 1);
  EXPECT_NEAR(game->ExitCrack()->GetNode()->LocalScale().x * game->ExitCrack()->sprite->BoundsSize().x, 86, 1e-3);

  roach->Pos = GameConfig::ExitPos + Vec2{59.9f, 0};
  game->TickGame(Dt, {});
  EXPECT_EQ(game->Status(), GameStatus::LevelComplete);
}

TEST_F(PlayTest, ZeroTargetNeedsOnePoint) {
  game->MutableDef()->TargetFood = 0;
  // Nothing eaten would already satisfy a target of 0, so the exit demands at least one point as
  // well.
  game->TickGame(Dt, {});
  EXPECT_FALSE(game->EscapeUnlocked());
  game->SetFoodEaten(1);
  game->TickGame(Dt, {});
  EXPECT_TRUE(game->EscapeUnlocked());
}

TEST_F(PlayTest, TimeoutTextsAndNothingElseHappensInThatTick) {
  // The target met but the crack not reached has its own line: a shortfall of 0 or less means nothing.
  struct Case {
    int level;
    float eaten;
    bool open;
    const char* sub;
  };
  // The shortfall is rounded up: with level 1's target of 80, 75.6 leaves 4.4 and reads 5, and
  // 79.9 leaves 0.1 and reads 1. Rounding down would claim that 0 points were missing.
  const Case cases[] = {{1, 75.6f, false, "60 秒内没吃够 5 分，晚饭保住了。"},
                        {2, 112.4f, false, "60 秒内没吃够 18 分，晚饭保住了。"},
                        {1, 79.9f, false, "60 秒内没吃够 1 分，晚饭保住了。"},
                        {1, 80, true, "60 秒内没能逃出去，晚饭保住了。"},
                        {1, 93.5f, true, "60 秒内没能逃出去，晚饭保住了。"},
                        {1, 80, false, "60 秒内没能逃出去，晚饭保住了。"}};  // full in the very tick time runs out
  for (const auto& c : cases) {
    StartPlaying(c.level);
    game->SetFoodEaten(c.eaten);
    // Setting the score does not open the exit by itself; a tick has to notice it. The last case
    // skips this tick on purpose.
    if (c.open) game->TickGame(Dt, {});  // the exit opens
    // Less than one Dt is left, so the next tick runs out of time, and the clock must show 0
    // rather than a negative rest.
    game->SetTimeLeft(0.01f);
    Vec2 at = game->Player->Pos;
    plat::LogCapture log;
    // A move is passed in to show that the losing tick ends before the roach is moved.
    game->TickGame(Dt, {1, 0});
    EXPECT_EQ(game->Status(), GameStatus::GameOver);
    EXPECT_EQ(game->TimeLeft(), 0);
    EXPECT_EQ(game->Player->Pos, at);
    EXPECT_EQ(Hud::Instance->OverSub(), c.sub);
    EXPECT_EQ(Hud::Instance->OverHint(), "提示：先抢积分高的蛋篮和青菜，别在角落磨蹭。");
    EXPECT_EQ(log.Count("[Game] Lost: timeout"), 1);
  }
}

TEST_F(PlayTest, DecoysBounceFaceTheirWayAndExpire) {
  auto* d = game->EntityRoot()->CreateChild("Decoy")->AddComponent<DecoyRoach>();
  d->Setup({1205, 200}, {200, 0}, 4, game->EntityRoot());
  // The step would reach 1205 + 10 = 1215. The decoy is held at 1210, its x velocity flips, and it
  // turns to 180 degrees to face the new way.
  d->Tick(0.05f);  // would pass x = 1210
  EXPECT_FLOAT_EQ(d->Velocity.x, -200);
  EXPECT_FLOAT_EQ(d->Pos().x, 1210);
  EXPECT_NEAR(d->GetNode()->WorldRotation(), 180, 1e-3);

  auto* corner = game->EntityRoot()->CreateChild("Decoy")->AddComponent<DecoyRoach>();
  // Both axes cross their limits in the same tick, and each must flip independently of the other.
  corner->Setup({1209, 394}, {100, 100}, 4, game->EntityRoot());
  corner->Tick(0.05f);
  EXPECT_EQ(corner->Velocity, (Vec2{-100, -100}));

  auto* timed = game->EntityRoot()->CreateChild("Decoy")->AddComponent<DecoyRoach>();
  timed->Setup({600, 200}, {0, 0}, 4, game->EntityRoot());
  for (int i = 0; i < 399; ++i) timed->Tick(0.01f);
  EXPECT_FALSE(timed->Expired());
  // The 399 ticks add up to 3.99 s. The slightly longer last one brings 4.001 s, so float rounding
  // cannot leave the total just short of 4.
  timed->Tick(0.011f);
  EXPECT_TRUE(timed->Expired());
}

TEST_F(PlayTest, DroppingDecoysReplacesTheOldOnes) {
  game->TryDecoy();
  ASSERT_EQ(game->Decoys.size(), 5u);
  // A handle can be asked later whether its decoy still lives; a raw pointer would dangle once the
  // decoy is destroyed.
  plat::Handle<DecoyRoach> first(game->Decoys[0]);
  EXPECT_FLOAT_EQ(roach->DecoyCooldown, 10);
  game->TryDecoy();  // cooling down
  EXPECT_EQ(game->Decoys[0], first.Get());
  roach->DecoyCooldown = 0;
  game->TryDecoy();
  // Destruction is deferred, so a frame must pass before the old decoy is really gone.
  Frames(1);
  EXPECT_EQ(game->Decoys.size(), 5u);
  EXPECT_FALSE(first.Alive());
  // They expire and leave the list after four seconds of play.
  for (int i = 0; i < 250; ++i) game->TickGame(Dt, {});
  EXPECT_TRUE(game->Decoys.empty());
}

TEST_F(PlayTest, RestartingLeavesOneSetOfItems) {
  game->TryDecoy();
  game->StartLevel(1);
  game->StartLevel(1);
  Frames(1);
  int foods = 0, covers = 0, decoys = 0, roaches = 0;
  plat::Node* root = game->EntityRoot();
  // Count the nodes under the root rather than the game's own lists, since an item left over from
  // an earlier start could be missing from the lists and still be in the scene.
  for (size_t i = 0; i < root->ChildCount(); ++i) {
    plat::Node* c = root->Child(i);
    foods += c->GetComponent<FoodItem>() != nullptr;
    covers += c->GetComponent<CoverItem>() != nullptr;
    decoys += c->GetComponent<DecoyRoach>() != nullptr;
    roaches += c->GetComponent<PlayerRoach>() != nullptr;
  }
  EXPECT_EQ(foods, 7);
  EXPECT_EQ(covers, 8);
  EXPECT_EQ(decoys, 0);
  EXPECT_EQ(roaches, 1);
  EXPECT_EQ(game->Foods.size(), 7u);
  EXPECT_FLOAT_EQ(game->TimeLeft(), 60);
  EXPECT_FALSE(game->ExitCrack()->Enabled());
  EXPECT_FALSE(game->TelegraphActive());
}

TEST_F(PlayTest, ALevelCanBeEatenAndEscaped) {
  // Steer the roach from food to food with the keyboard's direction, as a player would.
  auto steerTo = [&](Vec2 goal, float within) {
    for (int i = 0; i < 60 * 20 && game->Status() == GameStatus::Playing; ++i) {
      Vec2 d = goal - roach->Pos;
      if (d.Length() < within) return;
      game->TickGame(Dt, d);
    }
  };
  for (const char* id : {"f_eggpair", "f_tofu", "f_egg", "f_potato"}) {
    FoodItem* f = Food(id);
    steerTo(f->Pos(), 10);
    while (!f->Eaten && game->Status() == GameStatus::Playing) game->TickGame(Dt, {});
  }
  ASSERT_GE(game->FoodEaten(), 80);
  EXPECT_TRUE(game->EscapeUnlocked());
  steerTo(GameConfig::ExitPos, 1);
  EXPECT_EQ(game->Status(), GameStatus::LevelComplete);
  EXPECT_EQ(game->Stars(), 3);
}

// The swept-away animation: over 1/2.1 s the food shrinks to 35 %, rises 26 units, turns 30 degrees
// and fades out with its shadow, then both are hidden for good.
TEST_F(PlayTest, SweptFoodVanishesAndStaysGone) {
  FoodItem* f = Food("f_tofu");
  // The expected sizes are fractions of the starting ones, so record these before the sweep
  // changes them.
  const Vec3 art0 = f->Art()->GetNode()->LocalScale(), shadow0 = f->Shadow()->GetNode()->LocalScale();
  const Vec3 at = f->GetNode()->WorldPosition();
  f->SweepAway();
  EXPECT_TRUE(f->Eaten);
  EXPECT_FALSE(f->BarFill()->Enabled());
  struct Step {
    float t;
    bool shown;
  };
  // Each 0.1 s tick advances t by 0.21. The fifth would reach 1.05 and is held at 1, and the sixth
  // shows that further ticks change nothing.
  const Step steps[] = {{0.21f, true}, {0.42f, true}, {0.63f, true}, {0.84f, true}, {1, false}, {1, false}};
  for (const Step& s : steps) {
    f->Tick(0.1f);
    SCOPED_TRACE(s.t);
    EXPECT_EQ(f->Vanishing(), s.shown);
    EXPECT_EQ(f->Art()->Enabled(), s.shown);
    EXPECT_EQ(f->Shadow()->Enabled(), s.shown);
    plat::Node* art = f->Art()->GetNode();
    EXPECT_NEAR(art->LocalScale().x, art0.x * (1 - 0.65f * s.t), 1e-5);
    EXPECT_NEAR(art->LocalScale().y, art0.y * (1 - 0.65f * s.t), 1e-5);
    EXPECT_NEAR(f->Shadow()->GetNode()->LocalScale().x, shadow0.x * (1 - 0.8f * s.t), 1e-5);
    EXPECT_NEAR(art->LocalPosition().y, 26 * s.t, 1e-4);
    EXPECT_NEAR(art->LocalRotation(), 30 * s.t, 1e-4);
    EXPECT_NEAR(f->Art()->color.a, 1 - s.t, 1e-5);
    EXPECT_NEAR(f->Shadow()->color.a, 0.42f * (1 - s.t), 1e-5);
    // Rise and turn are applied to the art's own node, so the food's node must stay where it was.
    EXPECT_EQ(f->GetNode()->WorldPosition(), at);  // no idle bob once swept
  }
  EXPECT_TRUE(f->Eaten);
  f->SweepAway();  // already gone: changes nothing
  EXPECT_FALSE(f->Vanishing());
}

// Bites of 40·dt add up to a whole food only approximately in floats: at 75 frames per second the
// egg pair, tofu and chili (25 + 30 + 25 = level 1's 80) once came to 79.99995 and the exit stayed shut.
TEST_F(PlayTest, EatingExactlyTheTargetOpensTheExitAtAnyFrameRate) {
  for (float fps : {30.0f, 60.0f, 75.0f, 144.0f}) {
    StartPlaying(1);
    // The level is started anew for each rate, so the sweep timer is pushed out again.
    game->SetSweepTimer(1000);
    game->SetInvulnerable(true);
    for (const char* id : {"f_eggpair", "f_tofu", "f_chili"}) {
      FoodItem* f = Food(id);
      // The largest food needs 0.75 s, or 108 ticks at 144 fps. The cap merely keeps a food that
      // is never finished from looping forever.
      for (int i = 0; i < 1000 && !f->Eaten; ++i) {
        roach->Pos = f->Pos();
        game->TickGame(1 / fps, {});
      }
      ASSERT_TRUE(f->Eaten) << id << " at " << fps;
    }
    // Exact equality is intended: a tolerance would accept 79.99995, the very total that kept the
    // exit shut.
    EXPECT_EQ(game->FoodEaten(), 80.0f) << fps << " fps";
    EXPECT_TRUE(game->EscapeUnlocked()) << fps << " fps";
    roach->Pos = GameConfig::ExitPos;
    game->TickGame(1 / fps, {});
    EXPECT_EQ(game->Status(), GameStatus::LevelComplete) << fps << " fps";
  }
}
