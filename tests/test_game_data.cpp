#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "actors/cover_item.h"
#include "data/game_config.h"
#include "data/level_file.h"
#include "data/levels.h"
#include "data/text.h"
#include "platform/log.h"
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

// The same for one chapter's nights, read from the shipped files (0 is the teaching night).
std::vector<std::shared_ptr<LevelDef>> FetchedChapter(int chapter) {
  std::vector<std::shared_ptr<LevelDef>> nights;
  for (const auto& d : Levels::Chapter(chapter)) nights.push_back(Levels::Find(d->Key));
  return nights;
}

// Every night there is: the campaign, the chapters after it and the teaching night.
std::vector<std::shared_ptr<LevelDef>> EveryNight() {
  auto nights = FetchedChapter(0);
  for (const auto& d : Levels::Nights()) nights.push_back(Levels::Find(d->Key));
  return nights;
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
  for (const auto& d : EveryNight()) {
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
  for (const auto& d : EveryNight()) {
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

namespace {
void CheckWinnableAndHarder(const std::vector<std::shared_ptr<LevelDef>>& levels) {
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
}  // namespace

// Each level can be won with room to spare, and the next in its chapter is harder than the one before.
TEST(Levels, EachLevelCanBeWonAndTheNextIsHarder) {
  for (int chapter : {1, 2}) {
    const auto levels = chapter == 1 ? Fetched() : FetchedChapter(chapter);
    ASSERT_FALSE(levels.empty()) << chapter;
    CheckWinnableAndHarder(levels);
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
  const auto level = Levels::Get(1);  // a fresh copy: kept for the test's length
  const LevelDef& first = *level;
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

TEST(Levels, ChapterTwoIsSixNightsEachItsOwnCounter) {
  ASSERT_EQ(Levels::Count(), 3) << "the campaign stays three levels";
  const auto nights = FetchedChapter(2);
  ASSERT_EQ(nights.size(), 6u);
  EXPECT_EQ(Levels::Nights().size(), 9u);
  // A layout: every item's kind and place, so a night that only renames things is the same counter.
  auto layout = [](const LevelDef& d) {
    std::set<std::tuple<int, int, float, float>> items;
    for (const auto& c : d.Covers) items.insert({0, int(c->Type), c->Pos.x, c->Pos.y});
    for (const auto& f : d.Foods) items.insert({1, int(f->Type), f->Pos.x, f->Pos.y});
    return items;
  };
  std::set<std::set<std::tuple<int, int, float, float>>> layouts{layout(*Levels::Get(1))};
  std::set<std::string> looks;
  const std::set<std::string> known{"moon", "stove", "lamp", "fridge", "candle", "dawn"};
  int twists = 0;
  for (size_t i = 0; i < nights.size(); ++i) {
    const LevelDef& d = *nights[i];
    SCOPED_TRACE(d.Key);
    EXPECT_EQ(d.Key, "2-" + std::to_string(i + 1));
    EXPECT_EQ(d.Number, int(i) + 4);
    EXPECT_EQ(d.Chapter, 2);
    EXPECT_TRUE(layouts.insert(layout(d)).second) << "the same counter as another night";
    EXPECT_TRUE(known.contains(d.Look)) << d.Look;
    EXPECT_TRUE(looks.insert(d.Look).second) << d.Look << " twice";
    if (!d.Burners.empty() || d.Routes.size() >= 2) ++twists;
    // Names and briefings come from the table, in the language of the moment, with the file's numbers.
    EXPECT_NE(d.Name, d.NameId);
    EXPECT_NE(d.Description.find(std::to_string(std::lrint(d.TimeLimit)) + " 秒"), std::string::npos) << d.Description;
    EXPECT_NE(d.Description.find(std::to_string(d.TargetFood) + " 分"), std::string::npos) << d.Description;
  }
  EXPECT_GE(twists, 2);
  const auto tutorial = Levels::Find("tutorial");
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(tutorial->Chapter, 0);
}

TEST(Levels, NextKeyStaysInTheChapter) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "2"}, {"3", ""}, {"2-1", "2-2"}, {"2-5", "2-6"}, {"2-6", ""}, {"tutorial", ""}, {"no-such", ""},
  };
  for (const auto& [key, next] : cases) EXPECT_EQ(Levels::NextKey(key), next) << key;
}

namespace {
// A small night that loads; each broken case below changes one thing in it.
constexpr std::string_view GoodNight =
    "# a comment, then fields\n"
    "key = t-1\n"
    "number = 20\n"
    "chapter = 3\n"
    "look = dawn\n"
    "name = levels.n2_1.name\n"
    "description = levels.n2_1.brief\n"
    "target = 50\n"
    "time = 60\n"
    "chef_speed = 100\n"
    "chef_chase = 180\n"
    "swat_telegraph = 0.5\n"
    "cover = c_rice rice_bowl 640 420\n"
    "food = f_tofu tofu 540 640 30\n"
    "food = f_greens greens 1000 420 40 150 120\n"
    "burner = 600 500 100\n"
    "patrol = 300 380, 900 380\n";

std::string Edited(std::string_view from, std::string_view to) {
  std::string text(GoodNight);
  if (from.empty()) return text + std::string(to) + "\n";
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
}  // namespace

TEST(LevelFile, AGoodFileLoadsWithTheCampaignsSizes) {
  LevelFileError error;
  const auto d = LevelFile::Parse(GoodNight, "good.night", error);
  ASSERT_TRUE(d) << error.Line();
  EXPECT_EQ(d->Key, "t-1");
  EXPECT_EQ(d->Number, 20);
  EXPECT_EQ(d->Chapter, 3);
  EXPECT_EQ(d->Look, "dawn");
  EXPECT_EQ(d->TargetFood, 50);
  EXPECT_FLOAT_EQ(d->SwatTelegraph, 0.5f);
  ASSERT_EQ(d->Covers.size(), 1u);
  ASSERT_EQ(d->Foods.size(), 2u);
  // A kind without a size takes the campaign's, which its art is drawn for; a size given wins.
  EXPECT_EQ(d->Covers[0]->Size, Levels::Get(1)->Covers[5]->Size);
  EXPECT_EQ(d->Covers[0]->Type, CoverType::RiceBowl);
  EXPECT_EQ(d->Foods[0]->Size, Levels::Get(1)->Foods[3]->Size);
  EXPECT_EQ(d->Foods[1]->Size, (Vec2{150, 120}));
  EXPECT_EQ(d->Foods[1]->Points, 40);
  ASSERT_EQ(d->Burners.size(), 1u);
  EXPECT_FLOAT_EQ(d->Burners[0].Radius, 100);
  ASSERT_EQ(d->Routes.size(), 1u);
  EXPECT_EQ(d->Routes[0], (std::vector<Vec2>{{300, 380}, {900, 380}}));
}

TEST(LevelFile, ABrokenFileNamesTheFieldAndTheReason) {
  struct Case {
    std::string_view from, to;  // from empty: `to` is added as a last line
    std::string_view field, reason;
  };
  const Case cases[] = {
      {"target = 50\n", "", "target", "missing"},
      {"target = 50", "target = lots", "target", "not a number"},
      {"target = 50", "target = 12.5", "target", "not a whole number"},
      {"target = 50", "target = 80", "target", "more than the food's 70"},
      {"time = 60", "time = 5", "time", "outside"},
      {"time = 60", "time = 6.0.0", "time", "not a number"},
      {"time = 60", "time = 60s", "time", "not a number"},
      {"time = 60", "time = -", "time", "not a number"},
      {"chef_speed = 100", "chef_speed = -100", "chef_speed", "outside"},
      {"look = dawn", "look = disco", "look", "no such look"},
      {"name = levels.n2_1.name", "name = levels.nope", "name", "no such text"},
      {"key = t-1", "key = 2", "key", "taken by the campaign"},
      {"key = t-1", "key = t 1", "key", "only letters"},
      {"number = 20", "number = 2", "number", "taken by the campaign"},
      {"chef_chase = 180", "chef_chase = 90", "chef_chase", "slower than chef_speed"},
      {"", "colour = red", "colour", "no such field"},
      {"", "target = 60", "target", "given twice"},
      {"", "oops", "oops", "no '='"},
      {"", "food = f_tofu egg 700 500 10", "food f_tofu", "id used twice"},
      {"tofu 540 640 30", "pizza 540 640 30", "food f_tofu", "no such kind"},
      {"tofu 540 640 30", "tofu 540 640", "food f_tofu", "wants id kind x y points"},
      {"", "food = f_x egg 1144 632 10", "food f_x", "sits on the exit"},
      {"", "food = f_x egg 200 610 10", "food f_x", "sits on the roach's start"},
      {"", "food = f_x egg 640 100 10", "food f_x", "off the counter"},
      {"", "food = f_x egg 640 420 10", "food f_x", "under cover c_rice"},
      {"", "cover = c_x bowl 640 420", "cover c_x", "no such kind"},
      {"cover = c_rice rice_bowl 640 420\n", "", "cover", "at least one"},
      {"burner = 600 500 100", "burner = 600 500", "burner", "wants x y radius"},
      {"burner = 600 500 100", "burner = 600 500 5", "burner", "outside"},
      {"patrol = 300 380, 900 380", "patrol = 300 380", "patrol", "two points"},
      {"patrol = 300 380, 900 380", "patrol = 300 380, 900", "patrol", "wants points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + std::string(c.to));
    LevelFileError error;
    EXPECT_EQ(LevelFile::Parse(Edited(c.from, c.to), "broken.night", error), nullptr);
    EXPECT_EQ(error.File, "broken.night");
    EXPECT_EQ(error.Field, c.field);
    EXPECT_NE(error.Reason.find(c.reason), std::string::npos) << error.Reason;
  }
}

TEST(LevelFile, AFolderKeepsItsGoodNightsAndLogsEachBrokenOneOnce) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("mf-nights-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; };
  write("a.night", std::string(GoodNight));
  write("b.night", Edited("look = dawn", "look = disco"));
  write("c.night", Edited("number = 20", "number = 21"));                        // a's key again
  write("d.night", Edited("key = t-1", "key = t-2"));                            // a's number again
  write("e.night", Edited("key = t-1\nnumber = 20", "key = t-0\nnumber = 19"));  // loads, and sorts first
  write("notes.txt", "not a night");
  plat::LogCapture log;
  std::vector<LevelFileError> errors;
  const auto nights = LevelFile::LoadFolder(dir, &errors);
  ASSERT_EQ(nights.size(), 2u);
  EXPECT_EQ(nights[0]->Key, "t-0");
  EXPECT_EQ(nights[1]->Key, "t-1");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].Line(), "[Levels] b.night: look: no such look: \"disco\"");
  EXPECT_EQ(errors[1].Line(), "[Levels] c.night: key: another night has it");
  EXPECT_EQ(errors[2].Line(), "[Levels] d.night: number: another night has it");
  EXPECT_EQ(log.Count("[Levels]"), 3);
  for (const auto& e : errors) EXPECT_TRUE(log.Contains(e.Line()));
  // A missing folder is no nights, said nowhere: a build without chapter two still plays.
  EXPECT_TRUE(LevelFile::LoadFolder(dir / "none").empty());
  std::error_code ec;
  fs::remove_all(dir, ec);
}
