// The campaign: three levels as plain records, authored y-down and mirrored to world space on fetch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_config.h"

enum class FoodType : int32_t { Chili = 0, EggPair = 1, Potato = 2, Greens = 3, Tofu = 4, EggBasket = 5, Egg = 6 };
enum class CoverType : int32_t {
  ChiliBowl = 0,
  RiceBowl = 1,
  SaltBowl = 2,
  OilBowl = 3,
  CuttingBoard = 4,
  Bottles = 5,
  StoveWok = 6,
  Seasoning = 7
};

struct FoodSpec {
  std::string Id;  // stable id; the node is "Food_" + Id
  FoodType Type{};
  Vec2 Pos;   // centre
  Vec2 Size;  // full sprite size
  int32_t Points = 0;
};

struct CoverSpec {
  static constexpr float HideFactor = 0.74f;  // share of the size that blocks sight
  static constexpr Vec2 MinHideBox{52, 44};   // smallest blocking box

  std::string Id;  // the node is "Cover_" + Id
  CoverType Type{};
  Vec2 Pos;
  Vec2 Size;

  // A cover of this size at centre blocks sight at point.
  static bool Hides(Vec2 centre, Vec2 size, Vec2 point);
};

// A lit patch of the counter (a burner left on): the chef sees farther and wider into it.
struct BurnerSpec {
  Vec2 Pos;
  float Radius = 0;
};

struct LevelDef {
  int32_t Number = 0;  // the campaign's 1..3; other nights number on from there
  std::string Key;     // stable for records and replays: "1".."3" for the campaign
  int32_t Chapter = 1;
  std::string Look;                   // light and dressing: "moon", "stove", "lamp", ...
  std::string Name;                   // Chinese, as the catalogue keeps it
  std::string Description;            // likewise
  std::string NameId, DescriptionId;  // their texts in every language; empty: Name and Description
  int32_t TargetFood = 0;
  float TimeLimit = 0;
  float ChefSpeed = 0;
  float ChefChaseSpeed = 0;
  float SwatTelegraph = 0;
  std::vector<std::shared_ptr<CoverSpec>> Covers;
  std::vector<std::shared_ptr<FoodSpec>> Foods;
  std::vector<BurnerSpec> Burners;
  // The chef's patrol routes, walked in turn, a lap each; none: a route built from the food.
  std::vector<std::vector<Vec2>> Routes;

  // The name and description in this run's language.
  std::string_view ShownName() const;
  std::string ShownDescription() const;
  // Deep copy: new lists and new spec records.
  std::shared_ptr<LevelDef> Copy() const;
};

struct Levels {
  static const std::vector<std::shared_ptr<LevelDef>>& All();
  static int Count() { return static_cast<int>(All().size()); }  // the campaign's length
  // The campaign, then the nights read from assets/Levels, by chapter and number; the teaching
  // night (chapter 0) is not among them. Authored space, as All().
  static std::vector<std::shared_ptr<LevelDef>> Nights();
  // The nights of one chapter in playing order: 1 is the campaign, 0 the teaching night.
  static std::vector<std::shared_ptr<LevelDef>> Chapter(int32_t chapter);
  // The key of the night after this one in its chapter; empty after the last (or for no night).
  static std::string NextKey(std::string_view key);
  // Reads every night file in folder in place of those read before; a broken file is left out
  // with one log line. Called once at start-up (from assets/Levels) and by tests.
  static void LoadNights(const std::filesystem::path& folder);
  // A world-space deep copy of the level with this number; level 1 when none matches.
  static std::shared_ptr<LevelDef> Get(int32_t number);
  // A world-space deep copy of the night with this key; null when there is none.
  static std::shared_ptr<LevelDef> Find(std::string_view key);
  static std::string ArtFor(FoodType type);
  static std::string ArtFor(CoverType type);

 private:
  static std::shared_ptr<CoverSpec> Cover(std::string id, CoverType type, float x, float y, Vec2 size);
  static std::shared_ptr<FoodSpec> Food(std::string id, FoodType type, float x, float y, Vec2 size, int points);
  static std::shared_ptr<CoverSpec> Wok();
  static std::shared_ptr<CoverSpec> Board();
  static std::shared_ptr<CoverSpec> Bottles();
  static std::shared_ptr<CoverSpec> ChiliBowl();
  static std::shared_ptr<CoverSpec> SaltBowl();
  static std::shared_ptr<CoverSpec> RiceBowl();
  static std::shared_ptr<CoverSpec> OilBowl();
  static std::shared_ptr<CoverSpec> Seasoning();
  static std::shared_ptr<FoodSpec> EggBasket(int points);
  static std::shared_ptr<FoodSpec> PotatoPile(int points);
  static std::shared_ptr<FoodSpec> EggPair(int points);
  static std::shared_ptr<FoodSpec> Tofu(int points);
  static std::shared_ptr<FoodSpec> Egg(int points);
  static std::shared_ptr<FoodSpec> Greens(int points);
  static std::shared_ptr<FoodSpec> Chili(int points);
  static std::vector<std::shared_ptr<CoverSpec>> AllCovers();
  static std::vector<std::shared_ptr<FoodSpec>> AllFoods();
  static void MirrorToWorldSpace(LevelDef& def);
  static std::shared_ptr<LevelDef> Fetch(const LevelDef& source);
  static std::vector<std::shared_ptr<LevelDef>>& Loaded();
  static std::vector<std::shared_ptr<LevelDef>> Build();
};
