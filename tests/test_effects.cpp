// Effects: the crumb pool, crumb flight and fading, bursts, and camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/effects.h"
#include "data/settings.h"
#include "platform/random.h"
#include "visuals/art.h"

namespace {

using plat::Color;
using plat::Vec2;
using plat::Vec3;

// Checks an Effects component in a small scene of its own, with no app or game loop. Time passes
// only when a test calls UpdateEffects, so each step length is chosen and lives, speeds, fades and
// shake can be worked out by hand. Crumbs are read back through their pool records and sprite
// renderers, and shake through the camera's local position. Random results are checked by
// reseeding and drawing the same numbers again, or by their ranges.
class EffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Art::BuildProcedural(); }
  void SetUp() override {
    plat::Node* camNode = plat::NewNode("Main Camera");
    camNode->SetLocalPosition(CamBase);
    cam = camNode->AddComponent<plat::Camera>();
    fxRoot = plat::NewNode("FX");
    fx = plat::NewNode("Effects")->AddComponent<Effects>();
    fx->Init(fxRoot, cam);
  }
  plat::SpriteRenderer* Sr(size_t i) const { return fx->Crumbs()[i].Sr.Get(); }
  Vec3 CamPos() const { return cam->GetNode()->LocalPosition(); }

  // Away from zero on every axis, so a shake that settled at the origin instead of the starting
  // place would fail.
  static constexpr Vec3 CamBase{640, 360, -10};
  plat::Scene scene;
  plat::Camera* cam = nullptr;
  plat::Node* fxRoot = nullptr;
  Effects* fx = nullptr;
};

TEST_F(EffectsTest, SpawnGrowsThePoolOnlyWhenEveryCrumbIsAlive) {
  // The outer two live 0.1 s and the middle one 1 s, so the 0.2 s step below leaves dead records
  // on both sides of a live one.
  fx->Spawn({1, 1}, {}, 4, Color::White(), 0.1f);
  fx->Spawn({2, 2}, {}, 4, Color::White(), 1.0f);
  fx->Spawn({3, 3}, {}, 4, Color::White(), 0.1f);
  ASSERT_EQ(fx->Crumbs().size(), 3u);
  ASSERT_EQ(fxRoot->ChildCount(), 3u);
  EXPECT_EQ(fxRoot->Child(0)->Name(), "crumb");
  EXPECT_EQ(Sr(0)->sortingOrder, 75);
  EXPECT_EQ(Sr(0)->sprite, Art::Dot());

  fx->UpdateEffects(0.2f);
  EXPECT_FALSE(fx->Crumbs()[0].Alive);
  EXPECT_TRUE(fx->Crumbs()[1].Alive);
  EXPECT_FALSE(fx->Crumbs()[2].Alive);
  EXPECT_FALSE(Sr(0)->GetNode()->ActiveSelf());

  // Kept to show that reuse takes the first dead record with its existing renderer and node,
  // switched on again, instead of making new ones.
  plat::SpriteRenderer* first = Sr(0);
  Color red{1, 0, 0, 1};
  fx->Spawn({50, 60}, {5, 0}, 8, red, 0.5f);
  ASSERT_EQ(fx->Crumbs().size(), 3u);
  EXPECT_EQ(Sr(0), first);
  EXPECT_TRUE(fx->Crumbs()[0].Alive);
  EXPECT_TRUE(first->GetNode()->ActiveSelf());
  EXPECT_EQ(first->GetNode()->WorldPosition(), (Vec3{50, 60, 0}));
  // Size 8 over the dot's width of 32 gives a scale of 0.25.
  EXPECT_EQ(first->GetNode()->LocalScale(), (Vec3{0.25f, 0.25f, 1}));
  EXPECT_EQ(first->color, red);
  EXPECT_EQ(fx->Crumbs()[0].MaxLife, 0.5f);

  fx->Spawn({}, {}, 4, red, 0.5f);  // takes the last dead record
  EXPECT_TRUE(fx->Crumbs()[2].Alive);
  fx->Spawn({}, {}, 4, red, 0.5f);  // none left: grows
  EXPECT_EQ(fx->Crumbs().size(), 4u);

  fx->UpdateEffects(2.0f);
  EXPECT_EQ(fx->Crumbs().size(), 4u);
  EXPECT_EQ(fxRoot->ChildCount(), 4u);
  for (const Crumb& c : fx->Crumbs()) EXPECT_FALSE(c.Alive);
}

TEST_F(EffectsTest, CrumbsSlowDownMoveAndFadeByRemainingLife) {
  // Drag comes before movement: 100 * (1 - 2.5 * 0.1) = 75, and 10 + 75 * 0.1 = 17.5. Alpha is the
  // share of life left, 0.9 of 1.0, and replaces the 0.8 given at the start.
  fx->Spawn({10, 20}, {100, 0}, 4, Color{1, 1, 1, 0.8f}, 1.0f);
  fx->UpdateEffects(0.1f);
  const Crumb& c = fx->Crumbs()[0];
  EXPECT_FLOAT_EQ(c.Vel.x, 75);
  EXPECT_FLOAT_EQ(Sr(0)->GetNode()->WorldPosition().x, 17.5f);
  EXPECT_FLOAT_EQ(Sr(0)->color.a, 0.9f);

  // Here 1 - 2.5 * 0.5 is below zero, and the speed stops at 0 instead of turning backwards.
  fx->UpdateEffects(0.5f);  // drag stops it outright in a long frame
  EXPECT_EQ(c.Vel, (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(Sr(0)->GetNode()->WorldPosition().x, 17.5f);
  EXPECT_NEAR(Sr(0)->color.a, 0.4f, 1e-5f);

  fx->Spawn({5, 5}, {100, 100}, 4, Color::White(), 0);  // dies at once, without moving
  fx->UpdateEffects(1.0f / 60);
  EXPECT_FALSE(fx->Crumbs()[1].Alive);
  EXPECT_EQ(Sr(1)->GetNode()->WorldPosition(), (Vec3{5, 5, 0}));

  // Reuses record 1, which has just died. The life left is 0.0004, and over the 0.001 floor that
  // gives 0.4; dividing by the real life would give 0.8.
  fx->Spawn({}, {}, 4, Color::White(), 0.0005f);  // a tiny life divides by 0.001
  fx->UpdateEffects(0.0001f);
  EXPECT_NEAR(Sr(1)->color.a, 0.4f, 1e-3f);
}

TEST_F(EffectsTest, BurstDrawsAngleSpeedSizeAndLifePerCrumb) {
  fx->Burst({300, 200}, Color::White(), 0);
  EXPECT_TRUE(fx->Crumbs().empty());

  plat::Random::Seed(99);
  fx->Burst({300, 200}, Color{0.2f, 0.3f, 0.4f, 1}, 3, 10, 20, 6);
  // Seeding again replays the numbers Burst drew, so the loop must draw in the same order: angle,
  // speed, size, life. One more or one fewer draw in Burst would shift all that follow.
  plat::Random::Seed(99);
  ASSERT_EQ(fx->Crumbs().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    float angle = plat::Random::Range(0.0f, 2 * plat::Pi);
    float speed = plat::Random::Range(10.0f, 20.0f);
    float size = plat::Random::Range(2.0f, 8.0f);
    float life = plat::Random::Range(0.35f, 0.7f);
    const Crumb& c = fx->Crumbs()[i];
    EXPECT_FLOAT_EQ(c.Vel.x, std::cos(angle) * speed);
    EXPECT_FLOAT_EQ(c.Vel.y, std::sin(angle) * speed);
    EXPECT_FLOAT_EQ(Sr(i)->GetNode()->LocalScale().x * 32, size);
    EXPECT_EQ(c.Life, life);
    EXPECT_EQ(Sr(i)->GetNode()->WorldPosition(), (Vec3{300, 200, 0}));
  }

  // One second outlasts the longest life of 0.7, so all three crumbs are dead and the next burst
  // reuses them. The 200 then fill the whole pool, using the default speeds and size.
  fx->UpdateEffects(1);
  fx->Burst({0, 0}, Color::White(), 200);
  for (size_t i = 0; i < fx->Crumbs().size(); ++i) {
    const Crumb& c = fx->Crumbs()[i];
    float size = Sr(i)->GetNode()->LocalScale().x * 32;
    ASSERT_TRUE(c.Alive);
    EXPECT_GE(size, 2 - 1e-4f);
    EXPECT_LE(size, 5 + 1e-4f);
    EXPECT_GE(c.Vel.Length(), 40 - 1e-3f);
    EXPECT_LE(c.Vel.Length(), 120 + 1e-3f);
    EXPECT_GE(c.Life, 0.35f);
    EXPECT_LE(c.Life, 0.7f);
  }
}

TEST_F(EffectsTest, ShakeTakesTheStrongestRequestAndSettlesExactly) {
  fx->Shake(12);
  fx->Shake(0.45f);
  EXPECT_EQ(fx->ShakeAmount(), 12);
  fx->UpdateEffects(1.0f / 60);
  // Shake fades by 18 a second: 12 - 18 / 60 = 11.7. The camera moves by at most half of what is
  // left on x and y, and z stays put.
  EXPECT_FLOAT_EQ(fx->ShakeAmount(), 11.7f);
  Vec3 p = CamPos();
  EXPECT_LE(std::fabs(p.x - CamBase.x), 11.7f / 2);
  EXPECT_LE(std::fabs(p.y - CamBase.y), 11.7f / 2);
  EXPECT_EQ(p.z, CamBase.z);
  for (int i = 0; i < 60; ++i) fx->UpdateEffects(1.0f / 60);
  EXPECT_EQ(fx->ShakeAmount(), 0);
  EXPECT_EQ(CamPos(), CamBase);

  fx->Shake(0.45f);
  fx->UpdateEffects(1.0f / 60);
  EXPECT_NEAR(fx->ShakeAmount(), 0.15f, 1e-5f);
  EXPECT_NE(CamPos(), CamBase);
  EXPECT_LE(std::fabs(CamPos().x - CamBase.x), 0.075f);
  // Another 0.3 is due but only 0.15 is left, so the amount stops at 0 and the camera returns
  // exactly to its base.
  fx->UpdateEffects(1.0f / 60);
  EXPECT_EQ(fx->ShakeAmount(), 0);
  EXPECT_EQ(CamPos(), CamBase);
}

}  // namespace

// Bursts added for looks draw on the effects' own chance: play's stream, and so every level's
// course, is what it would be without them. Reduced motion halves them.
TEST_F(EffectsTest, ScatterLeavesPlaysChanceAloneAndCalmsWithReducedMotion) {
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm);
    Settings::Current().reducedMotion = calm;
    plat::Random::Seed(7);
    const float expected = plat::Random::Value();
    plat::Random::Seed(7);
    // No update runs between the two passes, so crumbs from the first are still alive in the
    // second; only the difference counts.
    size_t before = 0;
    for (const Crumb& c : fx->Crumbs()) before += c.Alive;
    fx->Scatter({100, 100}, Color::White(), 10, 40, 120, 3);
    EXPECT_EQ(plat::Random::Value(), expected);
    size_t after = 0;
    for (const Crumb& c : fx->Crumbs()) after += c.Alive;
    EXPECT_EQ(after - before, calm ? 5u : 10u);
  }
  // Settings are shared by the whole process, so later tests would otherwise run with reduced
  // motion.
  Settings::Current().reducedMotion = false;
}

TEST_F(EffectsTest, FlourishWaitsGrowsDriftsFadesAndIsReused) {
  const SpritePtr& dot = Art::Dot();
  // Grows from 10 to 30 wide while drifting 40 up, over a life of 1 s after a 0.2 s wait; the fade
  // starts halfway through.
  fx->Flourish(dot, {100, 100}, Color::White(), {{10, 10}, {30, 30}, {0, 40}, 1.0f, 0.5f, 0.2f});
  ASSERT_EQ(fx->Flourishes().size(), 1u);
  plat::SpriteRenderer* sr = fx->Flourishes()[0].Sr.Get();
  fx->UpdateEffects(0.1f);
  EXPECT_FALSE(sr->GetNode()->ActiveSelf());  // still waiting
  fx->UpdateEffects(0.6f);                    // half way through its life
  EXPECT_TRUE(sr->GetNode()->ActiveSelf());
  // At half life an even pace would give a width of 20 and a y of 120; both are already past that,
  // so the motion is faster at the start.
  const float w = sr->GetNode()->LocalScale().x * dot->BoundsSize().x;
  EXPECT_GT(w, 20);
  EXPECT_LT(w, 30);
  EXPECT_GT(sr->GetNode()->WorldPosition().y, 120);
  EXPECT_FLOAT_EQ(sr->color.a, 1);  // held
  // Age 0.75 is halfway through the fade from 0.5 to 1, hence alpha 0.5.
  fx->UpdateEffects(0.25f);
  EXPECT_NEAR(sr->color.a, 0.5f, 0.01f);  // fading
  fx->UpdateEffects(0.3f);
  EXPECT_FALSE(fx->Flourishes()[0].Alive);
  EXPECT_FALSE(sr->GetNode()->ActiveSelf());
  fx->Flourish(dot, {0, 0}, Color::White(), {{4, 4}, {4, 4}});
  EXPECT_EQ(fx->Flourishes().size(), 1u);
}
