// The stage that never changes, the swat marker, and laying out a level.
#include <algorithm>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "game/game_manager.h"
#include "game/night_stage.h"
#include "platform/log.h"
#include "ui/hud.h"
#include "visuals/viz.h"

// Builds the sprites that stay in place and lays nights out on top of them. BuildStage and
// BuildTelegraph fill _stage with the way out, the swat marker and the count, which start
// disabled, inactive or fully transparent. StartLevel, StartNight and StartDaily each settle on a
// night's definition and pass it to LayOut, which gives it to the rules, then dresses the scene
// and the interface from it and ends in the briefing. LayOut uses _night without a check, so
// BuildStage has to come first.
void GameManager::BuildStage() {
  plat::Node* self = GetNode();
  auto* bg = Viz::MakeArt(self, "kitchen_counter_bg", {1280, 720}, 10);
  bg->GetNode()->SetWorldPosition({640, 360, 0});
  // The kitchen goes on past the playfield, so a screen of any shape sees more of it, never bars.
  const float cw = GameConfig::CanvasWidth, ch = GameConfig::CanvasHeight;
  const float up = GameConfig::SceneryAbove, side = GameConfig::ScenerySide, b = GameConfig::BackdropBleed;
  // The flags run left, right, bottom, top. The one false flag in each call is the side that meets
  // the playfield, where stretched pixels would lie over the counter.
  MakeScenery("kitchen_wall_top", {0, ch, cw, up}, {true, true, false, true});
  MakeScenery("kitchen_counter_front", {0, -up, cw, up}, {true, true, true, false});
  MakeScenery("kitchen_side_left", {-side, -b, side, ch + 2 * b}, {true, false, true, true});
  MakeScenery("kitchen_side_right", {cw, -b, side, ch + 2 * b}, {false, true, true, true});
  // Centred on the playfield, this reaches side + b past it left and right and up + b above and
  // below, which is just where the scenery's stretched edges end.
  const Vec2 reach{cw + 2 * (side + b), ch + 2 * (up + b)};
  auto* dim = Viz::Make(self, Art::White(), reach, 11, Color{0.24f, 0.12f, 0.06f, 0.3f}, "dim");
  dim->GetNode()->SetWorldPosition({640, 360, 0});
  _night = self->CreateChild("Night")->AddComponent<NightStage>();
  // Covers is a reference into the rules' state, so this hands over the address of the live list,
  // not a copy.
  _night->Build(reach, &Covers);

  const Rect a = GameConfig::Arena;
  auto* glow = Viz::Make(self, Art::White(), {a.w + 80, a.h + 34}, 12, Color{0.98f, 0.78f, 0.32f, 0.05f}, "arena_glow");
  glow->GetNode()->SetWorldPosition({a.x + a.w / 2, a.y + a.h / 2, 0});

  const float left = a.x - 40, right = a.x + a.w + 40, bottom = a.y - 18, top = a.y + a.h + 16;
  const Color trim{0.36f, 0.21f, 0.09f, 0.13f};
  MakeTrim(left, bottom, right - left, 2.5f, trim);
  MakeTrim(left, top, right - left, 2.5f, trim);
  MakeTrim(left, bottom, 2.5f, top - bottom, trim);
  MakeTrim(right, bottom, 2.5f, top - bottom, trim);

  // Alpha 0 keeps the glow unseen although the sprite is enabled. The chained assignment makes
  // _stage and the ExitGlow() accessor share one sprite.
  _stage.ExitGlow = _exitGlow =
      Viz::Make(self, Art::Glow(), {190, 190}, 15, Color{0.98f, 0.75f, 0.14f, 0}, "exit_glow");
  _exitGlow->GetNode()->SetWorldPosition(Vec3(GameConfig::ExitPos));
  _stage.Exit = _exit = Viz::MakeArt(self, "exit_wall_crack", GameConfig::ExitSize, 20);
  _exit->GetNode()->SetWorldPosition(Vec3(GameConfig::ExitPos));
  _exit->SetEnabled(false);
}

// `at` holds the lower left corner and the size, while sprites are placed by their centre, hence
// the half sizes added throughout.
void GameManager::MakeScenery(const std::string& artName, Rect at, Edges outward) {
  auto* sr = Viz::MakeArt(GetNode(), artName, {at.w, at.h}, 10);
  sr->GetNode()->SetWorldPosition({at.x + at.w / 2, at.y + at.h / 2, 0});
  // The picture's outermost rows and columns stretched outward, so a shaken camera still sees the
  // kitchen at the window's edges.
  TexturePtr tex = Art::Tex(artName);
  // Without a texture there are no edge pixels to measure or stretch, so the piece stays without
  // its border.
  if (!tex) return;
  const float W = float(tex->Width()), H = float(tex->Height()), b = GameConfig::BackdropBleed;
  const float x0 = at.x, x1 = at.x + at.w, y0 = at.y, y1 = at.y + at.h, cx = at.x + at.w / 2, cy = at.y + at.h / 2;
  // src is in texture pixels, size and pos are in world units.
  struct Piece {
    bool on;
    Rect src;
    Vec2 size, pos;
  };
  // Each strip's centre lies b / 2 outside the edge, so its inner side touches the picture. A
  // corner is filled only when both sides meeting there face outward: the top wall, closed only at
  // the bottom, gets left, right and top strips and the two upper corners, five pieces in all.
  const Piece pieces[] = {
      {outward.left, {0, 0, 1, H}, {b, at.h}, {x0 - b / 2, cy}},
      {outward.right, {W - 1, 0, 1, H}, {b, at.h}, {x1 + b / 2, cy}},
      {outward.bottom, {0, 0, W, 1}, {at.w, b}, {cx, y0 - b / 2}},
      {outward.top, {0, H - 1, W, 1}, {at.w, b}, {cx, y1 + b / 2}},
      {outward.left && outward.bottom, {0, 0, 1, 1}, {b, b}, {x0 - b / 2, y0 - b / 2}},
      {outward.right && outward.bottom, {W - 1, 0, 1, 1}, {b, b}, {x1 + b / 2, y0 - b / 2}},
      {outward.left && outward.top, {0, H - 1, 1, 1}, {b, b}, {x0 - b / 2, y1 + b / 2}},
      {outward.right && outward.top, {W - 1, H - 1, 1, 1}, {b, b}, {x1 + b / 2, y1 + b / 2}},
  };
  for (const Piece& p : pieces) {
    if (!p.on) continue;
    auto sprite = plat::Sprite::Create(tex, p.src, {0.5f, 0.5f}, 1, artName + "_bleed");
    auto* piece = Viz::Make(GetNode(), sprite, p.size, 10, std::nullopt, "bleed");
    piece->GetNode()->SetWorldPosition({p.pos.x, p.pos.y, 0});
  }
}

// x and y are the bar's lower left corner: a bar 2.5 wide at x = 100 is centred on 101.25.
void GameManager::MakeTrim(float x, float y, float w, float h, Color color) {
  auto* sr = Viz::Make(GetNode(), Art::White(), {w, h}, 12, color, "trim");
  sr->GetNode()->SetWorldPosition({x + w / 2, y + h / 2, 0});
}

void GameManager::BuildTelegraph() {
  plat::Node* root = GetNode()->CreateChild("Telegraph");
  _stage.SwatFill = Viz::Make(root, Art::Glow(), {116, 116}, 58, Color{0.94f, 0.27f, 0.27f, 0.3f}, "fill");
  _stage.SwatRing = Viz::Make(root, Art::Ring(), {116, 116}, 60, Color{0.94f, 0.27f, 0.27f, 0.95f}, "ring");
  // With colour cues on, stripes tell the warning from the cone's red by pattern too.
  _stage.SwatCue = Viz::Make(root, Art::HatchDisc(), {116, 116}, 59, Color{0.1f, 0.02f, 0.02f, 0.55f}, "cue");
  _stage.SwatIcon = Viz::MakeArt(root, "flyswatter_weapon", {92.8f, 73.03704f}, 61, Color{1, 1, 1, 0.55f});
  Art::Single("impact_star");  // loaded now, not in the middle of the swat that first needs it
  // Hiding the root hides all four marker sprites together, so they need no switches of their own.
  root->SetActive(false);
  _stage.SwatRoot = root;

  plat::Node* count = GetNode()->CreateChild("Count");
  count->SetWorldPosition({GameConfig::PlayerStart.x, GameConfig::PlayerStart.y + 6, 0});
  _stage.CountRing = Viz::Make(count, Art::Rim(), {86, 86}, 77, Color{1, 0.93f, 0.7f, 0.6f}, "ring");
  _stage.CountDigit = Viz::Make(count, Art::Glyphs().front(), {24, 32}, 78, Color{1, 0.9f, 0.45f, 1}, "digit");
  // Relative to the count's node, which is itself 6 above the player's start, so the digit stands
  // 68 above that start.
  _stage.CountDigit->GetNode()->SetLocalPosition({0, 62, 0});
  count->SetActive(false);
  _stage.CountRoot = count;
}

// With N levels, 0 becomes 1 and N + 1 becomes N. The clamp needs at least one level to exist.
void GameManager::StartLevel(int number) { LayOut(Levels::Get(std::clamp(number, 1, Levels::Count()))); }

bool GameManager::StartNight(const std::string& key) {
  auto def = Levels::Find(key);
  if (!def) {
    plat::Log::Warn("[Game] No night with key '" + key + "'");
    return false;
  }
  LayOut(std::move(def));
  return true;
}

void GameManager::StartDaily() { StartDaily(DailyDate::Today()); }

void GameManager::StartDaily(const DailyDate& date) {
  // The kitchen is made anew only when there is none yet or the date differs; a restart on the
  // same day reuses it.
  if (!_daily || !(_dailyDate == date)) {
    _daily = DailyKitchen::For(date);
    _dailyDate = date;
  }
  // The running level can be altered through MutableDef, so the night gets a copy and _daily is
  // kept for the next start.
  LayOut(_daily->Copy(), true);
}

// The night must not be null, as its definition is dereferenced below.
void GameManager::LayOut(std::shared_ptr<LevelDef> night, bool daily) {
  _dailyOn = daily;
  _watched.reset();  // Watch sets it again once the night is laid out
  // Off before the rules start the night, so events reported during set-up stay out of _runEvents.
  _recording = false;
  // Has to be saved before the rules lay out the night, which may draw from the chance. Watch
  // restores a run's layout state just before StartNight for the same reason.
  _layoutChance = plat::Random::Save();  // what a kept run starts from again
  _presenter.HideSwat();
  _rules.StartNight(std::move(night), _entityRoot);
  _presenter.ResetExit();

  // The pointer was moved into the rules above, so from here the night is read back through Def().
  const LevelDef& def = *Def();
  _night->Show(def.Look);
  _hud->ShowBriefing(def);
  SetStatus(GameStatus::Briefing);
  _hud->UpdateHud(0, float(def.TargetFood), LevelNumber(), TimeLeft(), Score(), 0, 0, false, def.ShownName(), false);
  // Time spent in an earlier briefing must not count towards this one's IntroSeconds.
  _introTimer = 0;
  _presenter.RefreshWorld();
  // A thumb's buttons must never hide the way out or a bite.
  std::vector<Rect> clear{{GameConfig::ExitPos.x - GameConfig::ExitSize.x / 2,
                           GameConfig::ExitPos.y - GameConfig::ExitSize.y / 2, GameConfig::ExitSize.x,
                           GameConfig::ExitSize.y}};
  // Pos is the food's centre, the cleared area starts at its lower left: a 40 x 20 bite at (400,
  // 300) clears {380, 290, 40, 20}.
  for (const auto& f : def.Foods)
    clear.push_back({f->Pos.x - f->Size.x / 2, f->Pos.y - f->Size.y / 2, f->Size.x, f->Size.y});
  _hud->KeepClearOfTouch(std::move(clear));
}

// A linear search where the first match wins. The list keeps eaten food, so a found item may
// already be gone from play.
FoodItem* GameManager::FoodById(const std::string& id) const {
  for (auto* f : Foods)
    if (f->Spec->Id == id) return f;
  return nullptr;
}

// The pointer is borrowed from the running level's list; look it up again after another night is
// laid out.
CoverItem* GameManager::CoverById(const std::string& id) const {
  for (auto* c : Covers)
    if (c->Spec->Id == id) return c;
  return nullptr;
}
