// The stage that never changes, the swat marker, and laying out a level.
#include <algorithm>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "ui/hud.h"
#include "visuals/viz.h"

void GameManager::BuildStage() {
  plat::Node* self = GetNode();
  auto* bg = Viz::MakeArt(self, "kitchen_counter_bg", {1280, 720}, 10);
  bg->GetNode()->SetWorldPosition({640, 360, 0});
  MakeBleed("kitchen_counter_bg");
  const float b = GameConfig::BackdropBleed;
  auto* dim = Viz::Make(self, Art::White(), {1280 + 2 * b, 720 + 2 * b}, 11, Color{0.24f, 0.12f, 0.06f, 0.3f}, "dim");
  dim->GetNode()->SetWorldPosition({640, 360, 0});

  const Rect a = GameConfig::Arena;
  auto* glow = Viz::Make(self, Art::White(), {a.w + 80, a.h + 34}, 12, Color{0.98f, 0.78f, 0.32f, 0.05f}, "arena_glow");
  glow->GetNode()->SetWorldPosition({a.x + a.w / 2, a.y + a.h / 2, 0});

  const float left = a.x - 40, right = a.x + a.w + 40, bottom = a.y - 18, top = a.y + a.h + 16;
  const Color trim{0.36f, 0.21f, 0.09f, 0.13f};
  MakeTrim(left, bottom, right - left, 2.5f, trim);
  MakeTrim(left, top, right - left, 2.5f, trim);
  MakeTrim(left, bottom, 2.5f, top - bottom, trim);
  MakeTrim(right, bottom, 2.5f, top - bottom, trim);

  _stage.ExitGlow = _exitGlow =
      Viz::Make(self, Art::Glow(), {190, 190}, 15, Color{0.98f, 0.75f, 0.14f, 0}, "exit_glow");
  _exitGlow->GetNode()->SetWorldPosition(Vec3(GameConfig::ExitPos));
  _stage.Exit = _exit = Viz::MakeArt(self, "exit_wall_crack", GameConfig::ExitSize, 20);
  _exit->GetNode()->SetWorldPosition(Vec3(GameConfig::ExitPos));
  _exit->SetEnabled(false);
}

void GameManager::MakeBleed(const std::string& artName) {
  // The picture's outermost rows and columns stretched outward, so a shaken camera still sees the
  // kitchen at the window's edges.
  TexturePtr tex = Art::Tex(artName);
  if (!tex) return;
  const float W = float(tex->Width()), H = float(tex->Height()), b = GameConfig::BackdropBleed;
  const float cw = GameConfig::CanvasWidth, ch = GameConfig::CanvasHeight;
  struct Piece {
    Rect src;
    Vec2 size, at;
  };
  const Piece pieces[] = {
      {{0, 0, 1, H}, {b, ch}, {-b / 2, ch / 2}},        {{W - 1, 0, 1, H}, {b, ch}, {cw + b / 2, ch / 2}},
      {{0, 0, W, 1}, {cw, b}, {cw / 2, -b / 2}},        {{0, H - 1, W, 1}, {cw, b}, {cw / 2, ch + b / 2}},
      {{0, 0, 1, 1}, {b, b}, {-b / 2, -b / 2}},         {{W - 1, 0, 1, 1}, {b, b}, {cw + b / 2, -b / 2}},
      {{0, H - 1, 1, 1}, {b, b}, {-b / 2, ch + b / 2}}, {{W - 1, H - 1, 1, 1}, {b, b}, {cw + b / 2, ch + b / 2}},
  };
  for (const Piece& p : pieces) {
    auto sprite = plat::Sprite::Create(tex, p.src, {0.5f, 0.5f}, 1, artName + "_bleed");
    auto* sr = Viz::Make(GetNode(), sprite, p.size, 10, std::nullopt, "bleed");
    sr->GetNode()->SetWorldPosition({p.at.x, p.at.y, 0});
  }
}

void GameManager::MakeTrim(float x, float y, float w, float h, Color color) {
  auto* sr = Viz::Make(GetNode(), Art::White(), {w, h}, 12, color, "trim");
  sr->GetNode()->SetWorldPosition({x + w / 2, y + h / 2, 0});
}

void GameManager::BuildTelegraph() {
  plat::Node* root = GetNode()->CreateChild("Telegraph");
  _stage.SwatFill = Viz::Make(root, Art::Glow(), {116, 116}, 58, Color{0.94f, 0.27f, 0.27f, 0.3f}, "fill");
  _stage.SwatRing = Viz::Make(root, Art::Ring(), {116, 116}, 60, Color{0.94f, 0.27f, 0.27f, 0.95f}, "ring");
  _stage.SwatIcon = Viz::MakeArt(root, "flyswatter_weapon", {92.8f, 73.03704f}, 61, Color{1, 1, 1, 0.55f});
  root->SetActive(false);
  _stage.SwatRoot = root;
}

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

void GameManager::LayOut(std::shared_ptr<LevelDef> night) {
  _presenter.HideSwat();
  _rules.StartNight(std::move(night), _entityRoot);
  _presenter.ResetExit();

  const LevelDef& def = *Def();
  _status = GameStatus::Briefing;
  _hud->ShowBriefing(def);
  _hud->SetStatus(GameStatus::Briefing);
  _hud->UpdateHud(0, float(def.TargetFood), LevelNumber(), TimeLeft(), Score(), 0, 0, false, def.Name, false);
  _introTimer = 0;
  _presenter.RefreshWorld();
}

FoodItem* GameManager::FoodById(const std::string& id) const {
  for (auto* f : Foods)
    if (f->Spec->Id == id) return f;
  return nullptr;
}

CoverItem* GameManager::CoverById(const std::string& id) const {
  for (auto* c : Covers)
    if (c->Spec->Id == id) return c;
  return nullptr;
}
