#include "checker/daily_kitchen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "checker/level_checker.h"
#include "data/text.h"

namespace {
// SplitMix64: small, whole numbers only, the same everywhere.
struct Dice {
  uint64_t x;
  uint32_t Next() {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  int Range(int lo, int hi) {  // lo..hi, both ends
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
};

struct Kind {
  int type, w, h, points;  // points: food only
};
// The catalogue's pictures at the catalogue's sizes, in whole units.
constexpr std::array<Kind, 6> SmallCovers{
    {{0, 52, 51, 0}, {1, 74, 74, 0}, {2, 46, 62, 0}, {3, 56, 55, 0}, {5, 118, 102, 0}, {7, 108, 50, 0}}};
constexpr std::array<Kind, 2> BigCovers{{{4, 218, 198, 0}, {6, 250, 332, 0}}};
constexpr std::array<Kind, 7> Foods{{{0, 67, 93, 25},
                                     {1, 35, 74, 25},
                                     {2, 187, 131, 35},
                                     {3, 147, 128, 40},
                                     {4, 81, 76, 30},
                                     {5, 196, 197, 60},
                                     {6, 32, 26, 15}}};
constexpr std::array<const char*, 6> Looks{"moon", "stove", "lamp", "fridge", "candle", "dawn"};
constexpr std::array<float, 5> Telegraphs{0.6f, 0.56f, 0.52f, 0.48f, 0.45f};

// Where things may stand, world space, y up: inside the counter, clear of its edges.
constexpr int MinX = 200, MaxX = 1190, MinY = 80, MaxY = 380;
constexpr int StartX = 180, StartY = 92, ExitX = 1144, ExitY = 88;  // GameConfig's, as whole numbers
constexpr int ClearRadius = 90;                                     // nothing this close to the start or the crack
constexpr int Gap = 10;

struct Placed {
  int type, x, y, w, h, points;
};

// Boxes at `scale` tenths of their size, `gap` apart; doubled and times ten to stay whole.
bool Overlap(const Placed& a, const Placed& b, int scale, int gap) {
  return std::abs(20 * (a.x - b.x)) < scale * (a.w + b.w) + 20 * gap &&
         std::abs(20 * (a.y - b.y)) < scale * (a.h + b.h) + 20 * gap;
}

// Whether the box comes within r of the point.
bool Near(const Placed& a, int px, int py, int r) {
  const int64_t dx = std::max(0, std::abs(2 * (px - a.x)) - a.w), dy = std::max(0, std::abs(2 * (py - a.y)) - a.h);
  return dx * dx + dy * dy < int64_t(4) * r * r;
}

// The roach walks through covers, so a food is in reach when it is near enough the ground the
// roach can stand on (the arena less 20 at each edge): within 40 of it, inside the eating range.
bool Reachable(const Placed& f) {
  const int cx = std::clamp(f.x, 180, 1210), cy = std::clamp(f.y, 60, 395);
  const int64_t dx = f.x - cx, dy = f.y - cy;
  return dx * dx + dy * dy < 40 * 40;
}

bool Clear(const Placed& p) { return !Near(p, StartX, StartY, ClearRadius) && !Near(p, ExitX, ExitY, ClearRadius); }

// A spot for one more thing among those placed, or false after enough tries.
bool Place(Dice& dice, const Kind& k, const std::vector<Placed>& covers, const std::vector<Placed>& foods, bool isFood,
           Placed& out) {
  for (int tries = 0; tries < 80; ++tries) {
    Placed p{k.type, dice.Range(MinX, MaxX), dice.Range(MinY, MaxY), k.w, k.h, k.points};
    if (!Clear(p)) continue;
    bool ok = true;
    // Covers never touch each other; food keeps its eaten-down bar clear of everything.
    for (const Placed& c : covers) ok = ok && !Overlap(p, c, isFood ? 7 : 10, Gap);
    for (const Placed& f : foods) ok = ok && !Overlap(p, f, 7, Gap);
    if (!ok) continue;
    out = p;
    return true;
  }
  return false;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DailyDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {int(yoe + era * 400 + (m <= 2)), m, d};
}

std::string Id(char kind, size_t i) {
  std::string id(1, kind);
  id += std::to_string(i);
  return id;
}

std::shared_ptr<LevelDef> Fallback(const DailyDate& date) {
  auto night = Levels::Get(1);
  night->Look = Looks[size_t(((date.DayNumber() % 6) + 6) % 6)];
  return night;
}

void Name(LevelDef& night) {
  night.Number = 0;
  night.Key = "daily";
  night.Chapter = 0;
  night.Name = std::string(Text::Get("daily.name"));
  night.Description = Text::Format("daily.description", {std::to_string(night.TargetFood)});
}
}  // namespace

// ---------------------------------------------------------------- dates

DailyDate DailyDate::Today() {
  // The one thread of the game asks; the C library's shared result is safe enough for that.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

int64_t DailyDate::DayNumber() const { return DaysFromCivil(Year, Month, Day); }

DailyDate DailyDate::Plus(int days) const { return CivilFromDays(DayNumber() + days); }

std::string DailyDate::Text() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", Year, Month, Day);
  return buf;
}

bool DailyDate::Parse(std::string_view text, DailyDate& out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int v[3] = {0, 0, 0};
  const size_t from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i)
    for (size_t k = from[i]; k < from[i] + len[i]; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      v[i] = v[i] * 10 + (text[k] - '0');
    }
  const DailyDate d{v[0], v[1], v[2]};
  // A day that rolls over (02-30) is not a real one.
  if (d.Month < 1 || d.Month > 12 || d.Day < 1 || CivilFromDays(d.DayNumber()) != d) return false;
  out = d;
  return true;
}

// ---------------------------------------------------------------- the kitchen

std::shared_ptr<LevelDef> DailyKitchen::Candidate(const DailyDate& date, int attempt) {
  Dice dice{uint64_t(date.Stamp()) * 0x9E3779B97F4A7C15ull ^ uint64_t(attempt + 1) * 0xD1B54A32D192ED03ull};
  const int target = 90 + 10 * dice.Range(0, 7);
  const int speed = 90 + 5 * dice.Range(0, 7);
  const int chase = speed + 75 + 5 * dice.Range(0, 4);
  const int telegraph = dice.Range(0, int(Telegraphs.size()) - 1);

  std::vector<Placed> covers, foods;
  Placed p{};
  // One big cover or none, then the small ones.
  if (dice.Range(0, 2) > 0) {
    if (!Place(dice, BigCovers[size_t(dice.Range(0, 1))], covers, foods, false, p)) return nullptr;
    covers.push_back(p);
  }
  const int smallCount = dice.Range(4, 6);
  for (int i = 0; i < smallCount; ++i) {
    if (!Place(dice, SmallCovers[size_t(dice.Range(0, int(SmallCovers.size()) - 1))], covers, foods, false, p))
      return nullptr;
    covers.push_back(p);
  }
  const int foodCount = dice.Range(6, 8);
  int total = 0;
  for (int i = 0; i < foodCount; ++i) {
    Kind k = Foods[size_t(dice.Range(0, int(Foods.size()) - 1))];
    k.points += 5 * dice.Range(-1, 1);
    if (!Place(dice, k, covers, foods, true, p) || !Reachable(p)) return nullptr;
    foods.push_back(p);
    total += p.points;
  }
  // Enough to spare that one sweep or a missed food does not end the night.
  if (total < target + std::max(40, target * 35 / 100)) return nullptr;

  auto night = std::make_shared<LevelDef>();
  night->TargetFood = target;
  night->TimeLimit = 60;
  night->ChefSpeed = float(speed);
  night->ChefChaseSpeed = float(chase);
  night->SwatTelegraph = Telegraphs[size_t(telegraph)];
  night->Look = Looks[size_t(((date.DayNumber() % 6) + 6) % 6)];
  for (size_t i = 0; i < covers.size(); ++i) {
    const Placed& c = covers[i];
    night->Covers.push_back(std::make_shared<CoverSpec>(
        CoverSpec{Id('c', i), CoverType(c.type), {float(c.x), float(c.y)}, {float(c.w), float(c.h)}}));
  }
  for (size_t i = 0; i < foods.size(); ++i) {
    const Placed& f = foods[i];
    night->Foods.push_back(std::make_shared<FoodSpec>(
        FoodSpec{Id('f', i), FoodType(f.type), {float(f.x), float(f.y)}, {float(f.w), float(f.h)}, f.points}));
  }
  Name(*night);
  return night;
}

int DailyKitchen::ChosenAttempt(const DailyDate& date, std::vector<int>* wins) {
  LevelChecker checker;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    auto night = Candidate(date, attempt);
    if (!night) continue;
    const int won = checker.Check(*night, 1, CheckSeeds).Wins;
    if (wins) wins->push_back(won);
    if (won >= CheckWins) return attempt;
  }
  return -1;
}

std::shared_ptr<LevelDef> DailyKitchen::For(int year, int month, int day) {
  const DailyDate date{year, month, day};
  const int attempt = ChosenAttempt(date);
  auto night = attempt >= 0 ? Candidate(date, attempt) : Fallback(date);
  Name(*night);
  return night;
}

std::string DailyKitchen::Digest(const LevelDef& night) {
  // FNV-1a over whole numbers: every placement is one already.
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= uint64_t(v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  auto whole = [](float v) { return int64_t(std::lround(v)); };
  mix(night.TargetFood);
  mix(whole(night.TimeLimit));
  mix(whole(night.ChefSpeed));
  mix(whole(night.ChefChaseSpeed));
  mix(whole(night.SwatTelegraph * 1000));
  for (char c : night.Look) mix(c);
  for (const auto& c : night.Covers) {
    mix(int64_t(c->Type));
    for (float v : {c->Pos.x, c->Pos.y, c->Size.x, c->Size.y}) mix(whole(v));
  }
  for (const auto& f : night.Foods) {
    mix(int64_t(f->Type));
    for (float v : {f->Pos.x, f->Pos.y, f->Size.x, f->Size.y}) mix(whole(v));
    mix(f->Points);
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}
