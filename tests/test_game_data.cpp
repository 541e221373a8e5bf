#include <gtest/gtest.h>

#include <set>

#include "game/game_config.h"
#include "game/levels.h"

TEST(GameConfig, ClampToArena) {
  struct Case {
    Vec2 in;
    float margin;
    Vec2 out;
  };
  const Case cases[] = {
      {{0, 0}, 20, {180, 60}},
      {{2000, 1000}, 20, {1210, 395}},
      {{500, 200}, 20, {500, 200}},
      {{179.9f, 414}, 20, {180, 395}},
      // A margin wider than the arena: below the lower bound gives it, anything else the upper.
      {{0, 0}, 600, {760, 640}},
      {{1000, 700}, 600, {630, -185}},
  };
  for (const auto& c : cases) {
    Vec2 r = GameConfig::ClampToArena(c.in, c.margin);
    EXPECT_FLOAT_EQ(r.x, c.out.x) << c.in.x << "," << c.in.y << " m" << c.margin;
    EXPECT_FLOAT_EQ(r.y, c.out.y) << c.in.x << "," << c.in.y << " m" << c.margin;
  }
}

TEST(GameConfig, HexAndPalette) {
  Color c = GameConfig::Hex("#ef4444");
  EXPECT_NEAR(c.r, 239 / 255.0f, 1e-6);
  EXPECT_NEAR(c.g, 68 / 255.0f, 1e-6);
  EXPECT_NEAR(c.b, 68 / 255.0f, 1e-6);
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(GameConfig::Accent, c);
  EXPECT_EQ(GameConfig::Hex("#FDE68A"), GameConfig::TextAmber);
  // Malformed strings never crash and come back loud.
  for (const char* bad : {"", "#12345", "ef4444", "#zz0000", "#1234567"})
    EXPECT_EQ(GameConfig::Hex(bad), (Color{1, 0, 1, 1})) << bad;
}

TEST(Levels, ThreeLevelsWithTheirTargetsSpeedsAndFood) {
  const auto& all = Levels::All();
  ASSERT_EQ(all.size(), 3u);
  struct Row {
    int target;
    float speed, chase, telegraph;
    const char* name;
  };
  const Row rows[] = {
      {80, 90, 170, 0.6f, "台面早餐"}, {130, 110, 195, 0.52f, "灶台大乱斗"}, {180, 125, 215, 0.45f, "饕餮盛宴"}};
  for (int i = 0; i < 3; ++i) {
    const LevelDef& d = *all[i];
    EXPECT_EQ(d.Number, i + 1);
    EXPECT_EQ(d.Name, rows[i].name);
    EXPECT_EQ(d.TargetFood, rows[i].target);
    EXPECT_EQ(d.TimeLimit, 60);
    EXPECT_EQ(d.ChefSpeed, rows[i].speed);
    EXPECT_EQ(d.ChefChaseSpeed, rows[i].chase);
    EXPECT_FLOAT_EQ(d.SwatTelegraph, rows[i].telegraph);
    ASSERT_EQ(d.Covers.size(), 8u);
    ASSERT_EQ(d.Foods.size(), 7u);
    int sum = 0;
    for (const auto& f : d.Foods) sum += f->Points;
    EXPECT_EQ(sum, 230);
  }
  // Each level has its own lists.
  EXPECT_NE(all[0]->Foods[0], all[1]->Foods[0]);
}

TEST(Levels, GetMirrorsAFreshCopy) {
  auto a = Levels::Get(2);
  EXPECT_EQ(a->Number, 2);
  EXPECT_EQ(a->Foods[0]->Id, "f_basket");
  EXPECT_EQ(a->Foods[0]->Pos, (Vec2{430, 312}));
  EXPECT_EQ(a->Covers[0]->Pos, (Vec2{662, 200}));
  EXPECT_EQ(Levels::All()[1]->Foods[0]->Pos, (Vec2{430, 408}));
  auto b = Levels::Get(2);
  EXPECT_EQ(b->Foods[0]->Pos, (Vec2{430, 312}));
  // Two copies share no record; changing one leaves the other and the catalogue alone.
  std::set<const void*> seen;
  for (auto* d : {a.get(), b.get()}) {
    for (auto& f : d->Foods) EXPECT_TRUE(seen.insert(f.get()).second);
    for (auto& c : d->Covers) EXPECT_TRUE(seen.insert(c.get()).second);
  }
  a->Foods[4]->Points = 0;
  EXPECT_EQ(b->Foods[4]->Points, 15);
  EXPECT_EQ(Levels::All()[1]->Foods[4]->Points, 15);
}

TEST(Levels, UnknownNumbersGiveLevelOne) {
  for (int n : {0, 4, -1}) EXPECT_EQ(Levels::Get(n)->Number, 1) << n;
}

TEST(Levels, ArtNames) {
  EXPECT_EQ(Levels::ArtFor(FoodType::EggBasket), "food_egg_basket");
  EXPECT_EQ(Levels::ArtFor(FoodType::Egg), "food_egg");
  EXPECT_EQ(Levels::ArtFor(static_cast<FoodType>(9)), "food_egg");
  EXPECT_EQ(Levels::ArtFor(CoverType::Seasoning), "cover_seasoning");
  EXPECT_EQ(Levels::ArtFor(static_cast<CoverType>(12)), "cover_stove_wok");
}
