/*
 * Supplies the nights to play: three campaign nights built in code and those read from night
 * files. Both lists hold shared source records with positions y-down. Get and Find never hand
 * those out; they go through Fetch, which copies a record, turns its positions y-up and fills in
 * the texts. Nights, Chapter and All return the source records themselves, so a caller must not
 * change them or take their positions as world space.
 */
#include "data/levels.h"

#include <algorithm>
#include <cmath>

#include "data/level_file.h"
#include "data/text.h"
#include "platform/log.h"
#include "platform/resources.h"

// Covers and foods are held by pointer, so each is cloned; copying the pointers would let a change
// to the copy reach the source. A field added to LevelDef must be added here, or Fetch loses it.
std::shared_ptr<LevelDef> LevelDef::Copy() const {
  auto d = std::make_shared<LevelDef>();
  d->Number = Number;
  d->Key = Key;
  d->Chapter = Chapter;
  d->Look = Look;
  d->Name = Name;
  d->Description = Description;
  d->NameId = NameId;
  d->DescriptionId = DescriptionId;
  d->TargetFood = TargetFood;
  d->TimeLimit = TimeLimit;
  d->ChefSpeed = ChefSpeed;
  d->ChefChaseSpeed = ChefChaseSpeed;
  d->SwatTelegraph = SwatTelegraph;
  d->Covers.reserve(Covers.size());
  for (const auto& c : Covers) d->Covers.push_back(std::make_shared<CoverSpec>(*c));
  d->Foods.reserve(Foods.size());
  for (const auto& f : Foods) d->Foods.push_back(std::make_shared<FoodSpec>(*f));
  d->Burners = Burners;
  d->Routes = Routes;
  return d;
}

// The hiding box is the cover's size times HideFactor, but no smaller than MinHideBox on either
// axis, so a small cover still hides. Its edges count as inside.
bool CoverSpec::Hides(Vec2 centre, Vec2 size, Vec2 point) {
  const float bw = std::max(size.x * HideFactor, MinHideBox.x), bh = std::max(size.y * HideFactor, MinHideBox.y);
  return std::fabs(point.x - centre.x) <= bw / 2 && std::fabs(point.y - centre.y) <= bh / 2;
}

std::shared_ptr<CoverSpec> Levels::Cover(std::string id, CoverType type, float x, float y, Vec2 size) {
  return std::make_shared<CoverSpec>(CoverSpec{std::move(id), type, {x, y}, size});
}

std::shared_ptr<FoodSpec> Levels::Food(std::string id, FoodType type, float x, float y, Vec2 size, int points) {
  return std::make_shared<FoodSpec>(FoodSpec{std::move(id), type, {x, y}, size, points});
}

std::shared_ptr<CoverSpec> Levels::Wok() { return Cover("c_wok", CoverType::StoveWok, 662, 520, {250, 332}); }
std::shared_ptr<CoverSpec> Levels::Board() { return Cover("c_board", CoverType::CuttingBoard, 912, 560, {218, 198}); }
std::shared_ptr<CoverSpec> Levels::Bottles() { return Cover("c_bottles", CoverType::Bottles, 876, 361, {118, 102}); }
std::shared_ptr<CoverSpec> Levels::ChiliBowl() { return Cover("c_chili", CoverType::ChiliBowl, 513, 495, {52, 51}); }
std::shared_ptr<CoverSpec> Levels::SaltBowl() { return Cover("c_salt", CoverType::SaltBowl, 424, 530, {46, 62}); }
std::shared_ptr<CoverSpec> Levels::RiceBowl() { return Cover("c_rice", CoverType::RiceBowl, 274, 602, {74, 74}); }
std::shared_ptr<CoverSpec> Levels::OilBowl() { return Cover("c_oil", CoverType::OilBowl, 1060, 501, {56, 55}); }
std::shared_ptr<CoverSpec> Levels::Seasoning() { return Cover("c_season", CoverType::Seasoning, 852, 441, {108, 50}); }

std::shared_ptr<FoodSpec> Levels::EggBasket(int p) {
  return Food("f_basket", FoodType::EggBasket, 430, 408, {196, 197}, p);
}
std::shared_ptr<FoodSpec> Levels::PotatoPile(int p) {
  return Food("f_potato", FoodType::Potato, 292, 496, {187, 131}, p);
}
std::shared_ptr<FoodSpec> Levels::EggPair(int p) { return Food("f_eggpair", FoodType::EggPair, 369, 600, {35, 74}, p); }
std::shared_ptr<FoodSpec> Levels::Tofu(int p) { return Food("f_tofu", FoodType::Tofu, 449, 615, {81, 76}, p); }
std::shared_ptr<FoodSpec> Levels::Egg(int p) { return Food("f_egg", FoodType::Egg, 462, 543, {32, 26}, p); }
std::shared_ptr<FoodSpec> Levels::Greens(int p) { return Food("f_greens", FoodType::Greens, 1007, 404, {147, 128}, p); }
std::shared_ptr<FoodSpec> Levels::Chili(int p) { return Food("f_chili", FoodType::Chili, 1064, 596, {67, 93}, p); }

// Builds new objects at each call, so no two campaign nights share a cover.
std::vector<std::shared_ptr<CoverSpec>> Levels::AllCovers() {
  return {Wok(), Board(), Bottles(), ChiliBowl(), SaltBowl(), RiceBowl(), OilBowl(), Seasoning()};
}

// With no NameId the view points into this record's Name, so it must not outlive the record.
std::string_view LevelDef::ShownName() const { return NameId.empty() ? std::string_view(Name) : Text::Get(NameId); }

std::string LevelDef::ShownDescription() const {
  // The briefing's numbers come from the record, so the text cannot drift from the rules.
  if (DescriptionId.empty()) return Description;
  // The order is fixed, time first and target second, and the texts' placeholders must follow it.
  // lrint makes 60.0 print as "60".
  return Text::Format(DescriptionId, {std::to_string(std::lrint(TimeLimit)), std::to_string(TargetFood)});
}

// The points add up to 230, which leaves 50 to spare on the highest campaign target, 180; a change
// must keep the total at 180 or more.
std::vector<std::shared_ptr<FoodSpec>> Levels::AllFoods() {
  return {EggBasket(60), PotatoPile(35), EggPair(25), Tofu(30), Egg(15), Greens(40), Chili(25)};
}

// Chapter is not set here, so the nights keep LevelDef's default; NextKey passes it to Chapter,
// which gives the campaign only for 1.
std::vector<std::shared_ptr<LevelDef>> Levels::Build() {
  struct Row {
    int number;
    const char* look;
    const char* name;  // text ids
    const char* description;
    int target;
    float time, speed, chase, telegraph;
  };
  static const Row rows[] = {
      {1, "moon", "levels.1.name", "levels.1.about", 80, 60, 90, 170, 0.6f},
      {2, "stove", "levels.2.name", "levels.2.about", 130, 60, 110, 195, 0.52f},
      {3, "lamp", "levels.3.name", "levels.3.about", 180, 60, 125, 215, 0.45f},
  };
  std::vector<std::shared_ptr<LevelDef>> all;
  for (const Row& r : rows) {
    auto d = std::make_shared<LevelDef>();
    d->Number = r.number;
    d->Key = std::to_string(r.number);
    d->Look = r.look;
    d->NameId = r.name;
    d->DescriptionId = r.description;
    d->Name = Text::In(Lang::Zh, r.name);
    d->Description = Text::In(Lang::Zh, r.description);
    d->TargetFood = r.target;
    d->TimeLimit = r.time;
    d->ChefSpeed = r.speed;
    d->ChefChaseSpeed = r.chase;
    d->SwatTelegraph = r.telegraph;
    d->Covers = AllCovers();
    d->Foods = AllFoods();
    all.push_back(std::move(d));
  }
  return all;
}

const std::vector<std::shared_ptr<LevelDef>>& Levels::All() {
  static const std::vector<std::shared_ptr<LevelDef>> all = Build();
  return all;
}

// Positions are centres, so only y changes: the potatoes' 496 becomes 720 - 496 = 224. A second
// run would undo the first, so it is for a fresh copy, once.
void Levels::MirrorToWorldSpace(LevelDef& def) {
  for (auto& f : def.Foods) f->Pos.y = GameConfig::CanvasHeight - f->Pos.y;
  for (auto& c : def.Covers) c->Pos.y = GameConfig::CanvasHeight - c->Pos.y;
  for (auto& b : def.Burners) b.Pos.y = GameConfig::CanvasHeight - b.Pos.y;
  for (auto& route : def.Routes)
    for (auto& p : route) p.y = GameConfig::CanvasHeight - p.y;
}

std::shared_ptr<LevelDef> Levels::Fetch(const LevelDef& source) {
  auto copy = source.Copy();
  MirrorToWorldSpace(*copy);
  // The text is looked up now and stored, so a fetched copy's Name keeps the wording of this
  // moment, while ShownName looks it up again at each call.
  if (!copy->NameId.empty()) copy->Name = Text::Get(copy->NameId);
  // The briefing's numbers come from the record, so the text cannot drift from the rules.
  if (!copy->DescriptionId.empty())
    copy->Description = Text::Format(copy->DescriptionId,
                                     {std::to_string(std::lrint(copy->TimeLimit)), std::to_string(copy->TargetFood)});
  return copy;
}

namespace {
std::vector<std::shared_ptr<LevelDef>> g_nights;
// Kept apart from g_nights being empty, since a folder with no nights is also a finished read.
bool g_nightsRead = false;
}  // namespace

// Read on first use when start-up did not (tests, tools).
std::vector<std::shared_ptr<LevelDef>>& Levels::Loaded() {
  if (!g_nightsRead) {
    const auto& root = plat::Resources::Root();
    if (!root.empty()) LoadNights(root / "Levels");
    // Set even when no root is known, so later calls do not try again; LoadNights can still fill
    // the list.
    g_nightsRead = true;
  }
  return g_nights;
}

void Levels::LoadNights(const std::filesystem::path& folder) {
  g_nights = LevelFile::LoadFolder(folder);
  g_nightsRead = true;
}

std::vector<std::shared_ptr<LevelDef>> Levels::Nights() {
  std::vector<std::shared_ptr<LevelDef>> nights = All();
  for (const auto& d : Loaded())
    if (d->Chapter >= 1) nights.push_back(d);
  return nights;
}

std::vector<std::shared_ptr<LevelDef>> Levels::Chapter(int32_t chapter) {
  if (chapter == 1) return All();
  std::vector<std::shared_ptr<LevelDef>> nights;
  for (const auto& d : Loaded())
    if (d->Chapter == chapter) nights.push_back(d);
  return nights;
}

std::string Levels::NextKey(std::string_view key) {
  const auto def = Find(key);
  if (!def) return {};
  const auto nights = Chapter(def->Chapter);
  // i + 1 < size() stays correct for an empty list, where size() - 1 would wrap round. Key "1"
  // gives "2"; the last night of a chapter gives an empty string.
  for (size_t i = 0; i + 1 < nights.size(); ++i)
    if (nights[i]->Key == key) return nights[i + 1]->Key;
  return {};
}

// Searches the campaign only, and an unknown number falls back to its first night: Get(7) gives
// night 1. Find returns null instead.
std::shared_ptr<LevelDef> Levels::Get(int32_t number) {
  const auto& all = All();
  std::shared_ptr<LevelDef> source = all.front();
  for (const auto& d : all)
    if (d->Number == number) {
      source = d;
      break;
    }
  return Fetch(*source);
}

// Each call makes a new copy, so a level in play can be changed without touching the source.
std::shared_ptr<LevelDef> Levels::Find(std::string_view key) {
  for (const auto& d : All())
    if (d->Key == key) return Fetch(*d);
  for (const auto& d : Loaded())
    if (d->Key == key) return Fetch(*d);
  return nullptr;
}

std::string Levels::ArtFor(FoodType type) {
  switch (type) {
    case FoodType::Chili: return "food_chili";
    case FoodType::EggPair: return "food_egg_pair";
    case FoodType::Potato: return "food_potato";
    case FoodType::Greens: return "food_greens";
    case FoodType::Tofu: return "food_tofu";
    case FoodType::EggBasket: return "food_egg_basket";
    // A type without a case here silently gets the egg's picture.
    default: return "food_egg";
  }
}

std::string Levels::ArtFor(CoverType type) {
  switch (type) {
    case CoverType::ChiliBowl: return "cover_chili_bowl";
    case CoverType::RiceBowl: return "cover_rice_bowl";
    case CoverType::SaltBowl: return "cover_salt_bowl";
    case CoverType::OilBowl: return "cover_oil_bowl";
    case CoverType::CuttingBoard: return "cover_cutting_board";
    case CoverType::Bottles: return "cover_bottles";
    case CoverType::Seasoning: return "cover_seasoning";
    default: return "cover_stove_wok";
  }
}
