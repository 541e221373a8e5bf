#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "actors/cover_item.h"
#include "data/game_config.h"
#include "data/levels.h"
#include "data/text.h"
#include "platform/scene.h"
#include "platform/services.h"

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

namespace {

// Every level as play gets it: fetched, so in world space.
std::vector<std::shared_ptr<LevelDef>> Fetched() {
  std::vector<std::shared_ptr<LevelDef>> levels;
  for (int n = 1; n <= Levels::Count(); ++n) levels.push_back(Levels::Get(n));
  return levels;
}

bool Overlap(Vec2 a, Vec2 aSize, Vec2 b, Vec2 bSize) {
  return std::fabs(a.x - b.x) < (aSize.x + bSize.x) / 2 && std::fabs(a.y - b.y) < (aSize.y + bSize.y) / 2;
}

int TotalPoints(const LevelDef& d) {
  int sum = 0;
  for (const auto& f : d.Foods) sum += f->Points;
  return sum;
}

}  // namespace

// What the interface and the capture tool take from the catalogue.
TEST(Levels, WhatTheInterfaceReads) {
  // The level chip is sized for every name, unlocking and "next level" clamp to the count, and
  // the chip and the briefing card are built showing level 1's name before any level is set.
  ASSERT_EQ(Levels::Count(), 3);
  EXPECT_EQ(Levels::Get(1)->Name, "台面早餐");
  std::set<std::string> names;
  for (int n = 1; n <= Levels::Count(); ++n) {
    const LevelDef& d = *Levels::All()[static_cast<size_t>(n - 1)];
    EXPECT_EQ(d.Number, n) << "levels are numbered 1, 2, 3 in campaign order";
    EXPECT_FALSE(d.Name.empty()) << n;
    EXPECT_TRUE(names.insert(d.Name).second) << d.Name;
    // The briefing prints the description above the target it takes from the record: they agree.
    const std::string seconds = std::to_string(std::lrint(d.TimeLimit)) + " 秒";
    const std::string target = std::to_string(d.TargetFood) + " 分";
    EXPECT_NE(d.Description.find(seconds), std::string::npos) << n << ": " << d.Description;
    EXPECT_NE(d.Description.find(target), std::string::npos) << n << ": " << d.Description;
  }
  // The takes find these by id.
  for (const auto& d : Fetched()) {
    for (const char* id : {"f_potato", "f_basket", "f_greens", "f_chili", "f_tofu", "f_egg", "f_eggpair"})
      EXPECT_TRUE(std::any_of(d->Foods.begin(), d->Foods.end(), [&](const auto& f) { return f->Id == id; }))
          << d->Number << " " << id;
    EXPECT_TRUE(std::any_of(d->Covers.begin(), d->Covers.end(), [](const auto& c) { return c->Id == "c_wok"; }));
  }
}

// Nothing sits on the exit or on the roach at its start, and ids name one item each.
TEST(Levels, ItemsAreUniqueAndLeaveTheStartAndTheExitFree) {
  const Vec2 roach{GameConfig::RoachWidth, GameConfig::RoachHeight};
  for (const auto& d : Fetched()) {
    SCOPED_TRACE(d->Name);
    EXPECT_FALSE(d->Foods.empty());
    EXPECT_FALSE(d->Covers.empty());
    std::set<std::string> ids;
    for (const auto& f : d->Foods) {
      EXPECT_TRUE(ids.insert(f->Id).second) << "food id " << f->Id << " twice";
      EXPECT_FALSE(Overlap(f->Pos, f->Size, GameConfig::ExitPos, GameConfig::ExitSize)) << f->Id << " on the exit";
      EXPECT_FALSE(Overlap(f->Pos, f->Size, GameConfig::PlayerStart, roach)) << f->Id << " on the start";
      EXPECT_GE(plat::Distance(f->Pos, GameConfig::PlayerStart), GameConfig::EatRange)
          << f->Id << " is eaten before the roach moves";
    }
    for (const auto& c : d->Covers) {
      EXPECT_TRUE(ids.insert(c->Id).second) << "cover id " << c->Id << " twice";
      EXPECT_FALSE(Overlap(c->Pos, c->Size, GameConfig::ExitPos, GameConfig::ExitSize)) << c->Id << " on the exit";
      EXPECT_FALSE(Overlap(c->Pos, c->Size, GameConfig::PlayerStart, roach)) << c->Id << " on the start";
    }
  }
  // Each level has records of its own.
  const auto& all = Levels::All();
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_NE(all[i]->Foods[0], all[0]->Foods[0]);
    EXPECT_NE(all[i]->Covers[0], all[0]->Covers[0]);
  }
}

// Every food can be eaten: the roach can stand in eating range of it (it walks the arena less a
// margin of 20), and it does not lie under a cover's sight-blocking box.
TEST(Levels, EveryFoodCanBeReachedAndSeen) {
  plat::Scene scene;
  for (const auto& d : Fetched()) {
    SCOPED_TRACE(d->Name);
    std::vector<CoverItem*> covers;
    for (const auto& c : d->Covers) {
      plat::Node* node = plat::NewNode("Cover_" + c->Id);
      node->SetWorldPosition({c->Pos.x, c->Pos.y, 0});
      covers.push_back(node->AddComponent<CoverItem>());
      covers.back()->Size = c->Size;
    }
    for (const auto& f : d->Foods) {
      const Vec2 nearest = GameConfig::ClampToArena(f->Pos, 20);
      EXPECT_LT(plat::Distance(nearest, f->Pos), GameConfig::EatRange) << f->Id << " out of reach";
      EXPECT_GT(f->Points, 0) << f->Id;
      for (std::size_t i = 0; i < covers.size(); ++i)
        EXPECT_FALSE(covers[i]->Contains(f->Pos)) << f->Id << " under " << d->Covers[i]->Id;
    }
    scene.Clear();
  }
}

// Each level can be won with room to spare, and the next is harder than the one before.
TEST(Levels, EachLevelCanBeWonAndTheNextIsHarder) {
  const auto levels = Fetched();
  for (const auto& d : levels) {
    SCOPED_TRACE(d->Name);
    // A sweep takes a food only while what stays on the counter still covers what the roach needs
    // and the safety margin; the counter holds enough that the chef always has one he may take.
    int smallest = std::numeric_limits<int>::max();
    for (const auto& f : d->Foods) smallest = std::min(smallest, f->Points);
    EXPECT_GE(TotalPoints(*d) - d->TargetFood, smallest + GameConfig::VanishSafety) << "food on the counter";
    // The roach outruns the chef, even at his chase speed, and he walks slower than he chases.
    EXPECT_LT(d->ChefSpeed, d->ChefChaseSpeed);
    EXPECT_LT(d->ChefChaseSpeed, GameConfig::PlayerSpeed);
    EXPECT_GT(d->SwatTelegraph, 0);
    // Walking to the nearest food, eating it up, and so on until the target is met, then to the
    // exit, takes at most half the time: the rest is for hiding.
    Vec2 at = GameConfig::PlayerStart;
    std::vector<bool> eaten(d->Foods.size(), false);
    float seconds = 0, points = 0;
    while (points < float(d->TargetFood)) {
      size_t next = d->Foods.size();
      for (size_t i = 0; i < d->Foods.size(); ++i)
        if (!eaten[i] &&
            (next == d->Foods.size() || plat::Distance(at, d->Foods[i]->Pos) < plat::Distance(at, d->Foods[next]->Pos)))
          next = i;
      ASSERT_LT(next, d->Foods.size()) << "not enough food for the target";
      const FoodSpec& f = *d->Foods[next];
      seconds += std::max(0.0f, plat::Distance(at, f.Pos) - GameConfig::EatRange) / GameConfig::PlayerSpeed;
      seconds += float(f.Points) / GameConfig::EatingSpeed;
      points += float(f.Points);
      eaten[next] = true;
      at = f.Pos;
    }
    seconds +=
        std::max(0.0f, plat::Distance(at, GameConfig::ExitPos) - GameConfig::ExitRadius) / GameConfig::PlayerSpeed;
    EXPECT_LE(seconds, d->TimeLimit / 2);
  }
  for (size_t i = 1; i < levels.size(); ++i) {
    const LevelDef &easier = *levels[i - 1], &harder = *levels[i];
    SCOPED_TRACE(harder.Name);
    EXPECT_GT(harder.TargetFood, easier.TargetFood);
    EXPECT_LE(harder.TimeLimit, easier.TimeLimit);
    EXPECT_GT(harder.ChefSpeed, easier.ChefSpeed);
    EXPECT_GT(harder.ChefChaseSpeed, easier.ChefChaseSpeed);
    EXPECT_LT(harder.SwatTelegraph, easier.SwatTelegraph) << "less warning before a swat";
    EXPECT_LE(TotalPoints(harder) - harder.TargetFood, TotalPoints(easier) - easier.TargetFood) << "a slimmer margin";
  }
}

TEST(Levels, GetMirrorsAFreshCopy) {
  const LevelDef& authored = *Levels::All()[1];
  auto a = Levels::Get(2);
  EXPECT_EQ(a->Number, 2);
  // Every item keeps its id, type, size and points, and x; y is mirrored from the top edge.
  ASSERT_EQ(a->Foods.size(), authored.Foods.size());
  ASSERT_EQ(a->Covers.size(), authored.Covers.size());
  for (size_t i = 0; i < a->Foods.size(); ++i) {
    const FoodSpec &got = *a->Foods[i], &src = *authored.Foods[i];
    EXPECT_EQ(got.Id, src.Id);
    EXPECT_EQ(got.Type, src.Type);
    EXPECT_EQ(got.Size, src.Size);
    EXPECT_EQ(got.Points, src.Points);
    EXPECT_EQ(got.Pos, (Vec2{src.Pos.x, GameConfig::CanvasHeight - src.Pos.y})) << got.Id;
  }
  for (size_t i = 0; i < a->Covers.size(); ++i) {
    const CoverSpec &got = *a->Covers[i], &src = *authored.Covers[i];
    EXPECT_EQ(got.Id, src.Id);
    EXPECT_EQ(got.Type, src.Type);
    EXPECT_EQ(got.Size, src.Size);
    EXPECT_EQ(got.Pos, (Vec2{src.Pos.x, GameConfig::CanvasHeight - src.Pos.y})) << got.Id;
  }
  // The basket, authored 408 from the top, lies 312 above the bottom; a second fetch flips it once.
  EXPECT_EQ(a->Foods[0]->Pos, (Vec2{430, 312}));
  EXPECT_EQ(authored.Foods[0]->Pos, (Vec2{430, 408}));
  auto b = Levels::Get(2);
  EXPECT_EQ(b->Foods[0]->Pos, a->Foods[0]->Pos);
  // Two copies share no record; changing one leaves the other and the catalogue alone.
  std::set<const void*> seen;
  for (auto* d : {a.get(), b.get()}) {
    for (auto& f : d->Foods) EXPECT_TRUE(seen.insert(f.get()).second);
    for (auto& c : d->Covers) EXPECT_TRUE(seen.insert(c.get()).second);
  }
  const int points = authored.Foods[4]->Points;
  a->Foods[4]->Points = 0;
  EXPECT_EQ(b->Foods[4]->Points, points);
  EXPECT_EQ(authored.Foods[4]->Points, points);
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

TEST(Text, EveryIdIsUniqueAndSpeaksBothLanguages) {
  std::set<std::string_view> ids;
  for (const TextEntry& e : Text::Entries()) {
    EXPECT_TRUE(ids.insert(e.id).second) << "twice: " << e.id;
    EXPECT_FALSE(e.zh.empty()) << e.id;
    EXPECT_FALSE(e.en.empty()) << e.id;
  }
}

// A "{N}" the other language lacks would drop a number from the sentence, or show the braces.
TEST(Text, BothLanguagesTakeTheSameArguments) {
  const auto args = [](std::string_view text) {
    std::multiset<std::string> found;
    for (size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1))
      found.insert(std::string(text.substr(i, 3)));
    return found;
  };
  for (const TextEntry& e : Text::Entries()) EXPECT_EQ(args(e.zh), args(e.en)) << e.id;
}

// Level names and descriptions are read in the run's language; the catalogue keeps the Chinese.
TEST(Text, LevelsSpeakTheRunsLanguage) {
  plat::Services run;
  const LevelDef& first = *Levels::Get(1);
  EXPECT_EQ(first.ShownName(), "台面早餐");
  Text::SetLanguage(Lang::En);
  EXPECT_EQ(first.ShownName(), "Countertop Breakfast");
  EXPECT_EQ(first.Name, "台面早餐");
  EXPECT_EQ(first.ShownDescription(), Text::In(Lang::En, "levels.1.about"));
  LevelDef unnamed;  // a night made without text ids shows what it holds
  unnamed.Name = "夜宵";
  EXPECT_EQ(unnamed.ShownName(), "夜宵");
}

TEST(Text, LanguageFormatAndUnknownIds) {
  plat::Services run;  // a fresh language state
  EXPECT_EQ(Text::Language(), Lang::Zh);
  EXPECT_EQ(Text::Format("start.best", {"120"}), "最高分  120");
  Text::SetLanguage(Lang::En);
  EXPECT_EQ(Text::Format("start.best", {"120"}), "Best  120");
  EXPECT_EQ(Text::Get("no.such.text"), "no.such.text");
  // Braces that name no argument stay as written; a missing argument leaves nothing behind.
  EXPECT_EQ(Text::Format("start.continue", {}), "Continue  Night ");
}

TEST(Levels, FindByKeyGivesTheSameNightAsGet) {
  for (int n = 1; n <= Levels::Count(); ++n) {
    const auto byKey = Levels::Find(std::to_string(n));
    ASSERT_TRUE(byKey) << n;
    EXPECT_EQ(byKey->Number, n);
    EXPECT_EQ(byKey->Foods.front()->Pos.y, Levels::Get(n)->Foods.front()->Pos.y);  // both mirrored
    EXPECT_FALSE(byKey->Look.empty());
  }
  EXPECT_EQ(Levels::Find("no-such-night"), nullptr);
}
