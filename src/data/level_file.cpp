/*
 * Turns the text of a night file into a LevelDef, or into one error that names the field and the
 * reason. LoadFolder hands each file to Parse, which runs a fresh Reader over it: Read splits the
 * lines, Field checks and stores each value, and Finish checks what needs the whole record. The
 * helpers throw a Fault at the first problem, which unwinds to Parse, so a half-filled record
 * never gets out. Positions stay y-down here; Levels::Fetch turns them over when a night is asked
 * for.
 */
#include "data/level_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>

#include "data/text.h"
#include "platform/log.h"
#include "platform/system/files.h"

namespace {

// The type is held as a plain int32_t so that one lookup, TypeOf, serves covers and food alike.
struct Named {
  std::string_view name;
  int32_t type;
};

constexpr Named CoverNames[] = {
    {"chili_bowl", int32_t(CoverType::ChiliBowl)},       {"rice_bowl", int32_t(CoverType::RiceBowl)},
    {"salt_bowl", int32_t(CoverType::SaltBowl)},         {"oil_bowl", int32_t(CoverType::OilBowl)},
    {"cutting_board", int32_t(CoverType::CuttingBoard)}, {"bottles", int32_t(CoverType::Bottles)},
    {"stove_wok", int32_t(CoverType::StoveWok)},         {"seasoning", int32_t(CoverType::Seasoning)},
};
// The campaign's sizes: the art is drawn for them, so a file may leave them out.
constexpr Vec2 CoverSizes[] = {{52, 51}, {74, 74}, {46, 62}, {56, 55}, {218, 198}, {118, 102}, {250, 332}, {108, 50}};

constexpr Named FoodNames[] = {
    {"chili", int32_t(FoodType::Chili)},   {"egg_pair", int32_t(FoodType::EggPair)},
    {"potato", int32_t(FoodType::Potato)}, {"greens", int32_t(FoodType::Greens)},
    {"tofu", int32_t(FoodType::Tofu)},     {"egg_basket", int32_t(FoodType::EggBasket)},
    {"egg", int32_t(FoodType::Egg)},
};
// Item indexes this by the enum's value, so the entries must stay in FoodType's order, whatever
// the order of the names above.
constexpr Vec2 FoodSizes[] = {{67, 93}, {35, 74}, {187, 131}, {147, 128}, {81, 76}, {196, 197}, {32, 26}};

constexpr std::string_view Looks[] = {"moon", "stove", "lamp", "fridge", "candle", "dawn"};

// Thrown on the first fault; Parse turns it into the error.
struct Fault {
  std::string field, reason;
};

// Dropping '\r' matters because files are read in binary, so a line saved with CRLF still ends in
// one.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The words are views into s and live only as long as the file's text, so what a LevelDef keeps is
// copied into strings.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// Digits, an optional leading '-' and one optional '.'. Read by hand: no locale, and the browser
// build's library has no from_chars for floats, so every build reads a file alike.
bool Decimal(std::string_view word, float& out) {
  static constexpr double Tens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  size_t i = word.starts_with('-') ? 1 : 0;
  int64_t digits = 0;
  int places = -1;  // digits after the point; -1 before it
  bool any = false;
  for (; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '.' && places < 0) {
      places = 0;
      continue;
    }
    // The limits are tested before the digit is added: digits ends at no more than about 1e12,
    // which int64_t and double hold exactly, and at most nine decimals keep places inside Tens. A
    // second '.' fails here too, since it is below '0'.
    if (c < '0' || c > '9' || digits > 100000000000LL || places >= 9) return false;
    digits = digits * 10 + (c - '0');
    any = true;
    if (places >= 0) ++places;
  }
  // "-0.45" arrives here with digits 45 and places 2, giving 45 / 100 and then the sign; "-" and
  // "." have no digit and are refused.
  if (!any) return false;
  // One exact division, rounded once: the same on every system.
  const double v = double(digits) / Tens[std::max(places, 0)];
  out = float(word.starts_with('-') ? -v : v);
  return true;
}

// A whole number or a decimal in [lo, hi].
float Number(std::string_view word, const std::string& field, float lo, float hi) {
  float v = 0;
  if (!Decimal(word, v)) throw Fault{field, "not a number: \"" + std::string(word) + "\""};
  if (v < lo || v > hi) {
    std::ostringstream out;
    out << std::string(word) << " is outside " << lo << ".." << hi;
    throw Fault{field, out.str()};
  }
  return v;
}

// "3.0" counts as whole. The bounds pass through float, so keep them below 2^24, where each whole
// number is exact.
int32_t Whole(std::string_view word, const std::string& field, int32_t lo, int32_t hi) {
  const float v = Number(word, field, float(lo), float(hi));
  if (v != std::floor(v)) throw Fault{field, "not a whole number: \"" + std::string(word) + "\""};
  return int32_t(v);
}

int32_t TypeOf(std::span<const Named> names, std::string_view word, const std::string& field) {
  for (const Named& n : names)
    if (n.name == word) return n.type;
  throw Fault{field, "no such kind: \"" + std::string(word) + "\""};
}

bool HasText(std::string_view id) {
  const auto entries = Text::Entries();
  return std::any_of(entries.begin(), entries.end(), [&](const TextEntry& e) { return e.id == id; });
}

// Positions in files are authored y-down, as the campaign's; the rules' start and exit are y-up.
Vec2 World(Vec2 authored) { return {authored.x, GameConfig::CanvasHeight - authored.y}; }

// Positions are centres, so two boxes overlap when the centres are nearer than half the summed
// sizes on both axes; boxes that only touch do not count.
bool Overlap(Vec2 a, Vec2 aSize, Vec2 b, Vec2 bSize) {
  return std::fabs(a.x - b.x) < (aSize.x + bSize.x) / 2 && std::fabs(a.y - b.y) < (aSize.y + bSize.y) / 2;
}

// In file coordinates the arena is x 160..1230 and y 305..680, edges included: 720 - 680 is 40,
// the arena's lower bound.
bool InArena(Vec2 authored) {
  const Vec2 p = World(authored);
  const Rect a = GameConfig::Arena;
  return p.x >= a.x && p.x <= a.x + a.w && p.y >= a.y && p.y <= a.y + a.h;
}

void CheckClear(Vec2 pos, Vec2 size, const std::string& field) {
  const Vec2 roach{GameConfig::RoachWidth, GameConfig::RoachHeight};
  if (Overlap(World(pos), size, GameConfig::ExitPos, GameConfig::ExitSize)) throw Fault{field, "sits on the exit"};
  if (Overlap(World(pos), size, GameConfig::PlayerStart, roach)) throw Fault{field, "sits on the roach's start"};
}

// The wide limits only catch absurd numbers; a plain miss gets the clearer "off the counter".
Vec2 Point(std::string_view x, std::string_view y, const std::string& field) {
  const Vec2 p{Number(x, field, -10000, 10000), Number(y, field, -10000, 10000)};
  if (!InArena(p)) throw Fault{field, "off the counter"};
  return p;
}

// Holds what has been seen in one file, so each file needs a Reader of its own.
class Reader {
 public:
  std::shared_ptr<LevelDef> Read(std::string_view text) {
    auto d = std::make_shared<LevelDef>();
    int lineNo = 0;
    size_t at = 0;
    while (at <= text.size()) {
      // find gives npos on a last line with no newline; min turns it into the text's end, and at =
      // end + 1 then stops the loop.
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string_view line = Trim(text.substr(at, end - at));
      at = end + 1;
      ++lineNo;
      if (line.empty() || line.front() == '#') continue;
      const auto eq = line.find('=');
      if (eq == std::string_view::npos)
        throw Fault{std::string(Trim(line)), "line " + std::to_string(lineNo) + " has no '='"};
      Field(*d, std::string(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
    }
    Finish(*d);
    return d;
  }

 private:
  void Field(LevelDef& d, const std::string& field, std::string_view value) {
    static const std::set<std::string, std::less<>> repeatable{"cover", "food", "burner", "patrol"};
    // Repeatable fields never enter _seen, which is why Finish looks at the cover and food lists
    // themselves.
    if (!repeatable.contains(field) && !_seen.insert(field).second) throw Fault{field, "given twice"};
    if (value.empty()) throw Fault{field, "empty"};
    const auto words = Words(value);
    if (field == "key") {
      const bool ok = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
      });
      if (!ok) throw Fault{field, "only letters, digits, '-' and '_'"};
      // Levels::Find tries the campaign first, so a night with one of these keys could never be
      // reached by key.
      if (value == "1" || value == "2" || value == "3") throw Fault{field, "taken by the campaign"};
      d.Key = value;
    } else if (field == "number") {
      d.Number = Whole(value, field, 0, 99);
      if (d.Number >= 1 && d.Number <= 3) throw Fault{field, "taken by the campaign"};
    } else if (field == "chapter") {
      // Chapter 0 passes: Levels::Nights leaves such a night out, yet Levels::Find still reaches
      // it by its key.
      d.Chapter = Whole(value, field, 0, 9);
      if (d.Chapter == 1) throw Fault{field, "chapter 1 is the campaign"};
    } else if (field == "look") {
      if (std::find(std::begin(Looks), std::end(Looks), value) == std::end(Looks))
        throw Fault{field, "no such look: \"" + std::string(value) + "\""};
      d.Look = value;
    } else if (field == "name" || field == "description") {
      if (!HasText(value)) throw Fault{field, "no such text: \"" + std::string(value) + "\""};
      (field == "name" ? d.NameId : d.DescriptionId) = value;
    } else if (field == "target") {
      d.TargetFood = Whole(value, field, 1, 1000);
    } else if (field == "time") {
      d.TimeLimit = Number(value, field, 10, 600);
    } else if (field == "chef_speed") {
      d.ChefSpeed = Number(value, field, 20, 400);
    } else if (field == "chef_chase") {
      d.ChefChaseSpeed = Number(value, field, 20, 500);
    } else if (field == "swat_telegraph") {
      d.SwatTelegraph = Number(value, field, 0.2f, 3);
    } else if (field == "cover") {
      Cover(d, words);
    } else if (field == "food") {
      Food(d, words);
    } else if (field == "burner") {
      if (words.size() != 3) throw Fault{field, "wants x y radius"};
      d.Burners.push_back({Point(words[0], words[1], field), Number(words[2], field, 20, 400)});
    } else if (field == "patrol") {
      std::vector<Vec2> route;
      // "200 600, 300 600" gives two points. A trailing comma leaves rest empty and ends the loop,
      // while a doubled comma gives a part with no words and is refused.
      std::string_view rest = value;
      while (!rest.empty()) {
        const auto comma = rest.find(',');
        const auto xy = Words(rest.substr(0, comma));
        if (xy.size() != 2) throw Fault{field, "wants points \"x y, x y, ...\""};
        route.push_back(Point(xy[0], xy[1], field));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      if (route.size() < 2) throw Fault{field, "a route needs two points or more"};
      d.Routes.push_back(std::move(route));
    } else {
      throw Fault{field, "no such field"};
    }
  }

  // Covers and food share one set, so a cover and a food cannot have the same id either.
  void TakeId(std::string_view id, const std::string& field) {
    if (!_ids.insert(std::string(id)).second) throw Fault{field, "id used twice: \"" + std::string(id) + "\""};
  }

  // What every item line starts with: id kind x y, then `extra` numbers of its own, then an
  // optional width and height.
  struct Placed {
    // The name errors are reported under: the kind of line and the item's id, as in "food egg1".
    std::string field;
    int32_t type = 0;
    Vec2 pos, size;
  };
  Placed Item(std::string_view what, const std::vector<std::string_view>& w, std::span<const Named> names,
              std::span<const Vec2> sizes, size_t extra, float minSide, std::string_view usage) {
    Placed p;
    p.field = w.empty() ? std::string(what) : std::string(what) + " " + std::string(w[0]);
    // A cover has 4 or 6 words and a food 5 or 7. This count must be checked before the words
    // below are read.
    const size_t at = 4 + extra;  // where the size would start
    if (w.size() != at && w.size() != at + 2) throw Fault{p.field, "wants " + std::string(usage)};
    TakeId(w[0], p.field);
    p.type = TypeOf(names, w[1], p.field);
    p.pos = Point(w[2], w[3], p.field);
    // The size is optional as a pair: either both sides are given, or the kind's own size is used.
    p.size = w.size() == at + 2 ? Vec2{Number(w[at], p.field, minSide, 400), Number(w[at + 1], p.field, minSide, 400)}
                                : sizes[static_cast<size_t>(p.type)];
    CheckClear(p.pos, p.size, p.field);
    return p;
  }

  void Cover(LevelDef& d, const std::vector<std::string_view>& w) {
    const Placed p = Item("cover", w, CoverNames, CoverSizes, 0, 20, "id kind x y [width height]");
    d.Covers.push_back(std::make_shared<CoverSpec>(CoverSpec{std::string(w[0]), CoverType(p.type), p.pos, p.size}));
  }

  void Food(LevelDef& d, const std::vector<std::string_view>& w) {
    const Placed p = Item("food", w, FoodNames, FoodSizes, 1, 10, "id kind x y points [width height]");
    const int32_t points = Whole(w[4], p.field, 1, 500);
    // The roach walks the arena less 20 each side; it must get within eating range.
    const Vec2 at = World(p.pos);
    if (plat::Distance(GameConfig::ClampToArena(at, 20), at) >= GameConfig::EatRange)
      throw Fault{p.field, "out of the roach's reach"};
    // Being strictly below EatRange matches the rule for eating, so a food exactly 45 away from
    // the start is accepted.
    if (plat::Distance(at, GameConfig::PlayerStart) < GameConfig::EatRange)
      throw Fault{p.field, "eaten before the roach moves"};
    d.Foods.push_back(std::make_shared<FoodSpec>(FoodSpec{std::string(w[0]), FoodType(p.type), p.pos, p.size, points}));
  }

  // Runs after the last line because fields may come in any order. The cover test compares y-down
  // positions with each other, which works because Hides uses only their distances apart.
  void Finish(LevelDef& d) const {
    for (const char* f : {"key", "number", "chapter", "look", "name", "description", "target", "time", "chef_speed",
                          "chef_chase", "swat_telegraph"})
      if (!_seen.contains(f)) throw Fault{f, "missing"};
    if (d.Covers.empty()) throw Fault{"cover", "a night needs at least one"};
    if (d.Foods.empty()) throw Fault{"food", "a night needs at least one"};
    // Hidden food could be eaten but never seen; covers are placed after food or before, alike.
    for (const auto& f : d.Foods)
      for (const auto& c : d.Covers)
        if (CoverSpec::Hides(c->Pos, c->Size, f->Pos)) throw Fault{"food " + f->Id, "under cover " + c->Id};
    int32_t total = 0;
    for (const auto& f : d.Foods) total += f->Points;
    if (total < d.TargetFood)
      throw Fault{"target", std::to_string(d.TargetFood) + " is more than the food's " + std::to_string(total)};
    if (d.ChefChaseSpeed < d.ChefSpeed) throw Fault{"chef_chase", "slower than chef_speed"};
  }

  std::set<std::string, std::less<>> _seen;
  std::set<std::string> _ids;
};

}  // namespace

std::string LevelFileError::Line() const { return "[Levels] " + File + ": " + Field + ": " + Reason; }

// Only a Fault is turned into an error; other exceptions, such as running out of memory, go on to
// the caller. On success error is left as it was.
std::shared_ptr<LevelDef> LevelFile::Parse(std::string_view text, std::string_view fileName, LevelFileError& error) {
  try {
    return Reader().Read(text);
  } catch (const Fault& f) {
    error = {std::string(fileName), f.field, f.reason};
    return nullptr;
  }
}

std::vector<std::shared_ptr<LevelDef>> LevelFile::LoadFolder(const std::filesystem::path& folder,
                                                             std::vector<LevelFileError>* errors) {
  std::vector<std::filesystem::path> files;
  // With ec, a folder that is missing or cannot be opened gives an empty range instead of an
  // exception, so the result is simply no nights.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == Extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // the same order, and so the same log, on every system

  std::vector<std::shared_ptr<LevelDef>> nights;
  auto reject = [&](LevelFileError e) {
    // Logged before the move, which may empty e.
    plat::Log::Warn(e.Line());
    if (errors) errors->push_back(std::move(e));
  };
  for (const auto& path : files) {
    const std::string name = plat::PathToUtf8(path.filename());
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
      reject({name, "file", "cannot be read"});
      continue;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LevelFileError error;
    auto def = Parse(text, name, error);
    if (!def) {
      reject(std::move(error));
      continue;
    }
    // The first file in name order keeps a disputed key or number. Numbers must differ across
    // chapters too, since the chapter is not compared.
    const auto clash = std::find_if(nights.begin(), nights.end(),
                                    [&](const auto& n) { return n->Key == def->Key || n->Number == def->Number; });
    if (clash != nights.end()) {
      reject({name, (*clash)->Key == def->Key ? "key" : "number", "another night has it"});
      continue;
    }
    nights.push_back(std::move(def));
  }
  // Levels::NextKey takes the following night from this order, so it also sets which night comes
  // after which.
  std::stable_sort(nights.begin(), nights.end(), [](const auto& a, const auto& b) {
    return a->Chapter != b->Chapter ? a->Chapter < b->Chapter : a->Number < b->Number;
  });
  return nights;
}
