// The chase take: stage the roach in the chef's view, get chased and swatted at, dash, decoy, hide.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"

namespace {
// How near a cover's centre the roach counts as hiding.
float Reach(const CoverItem& c) { return 0.68f * std::max(c.Size.x, c.Size.y); }

std::string Fmt(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
  return buf;
}
}  // namespace

// Candidate places for the chef to look at spot from: where he stands, a point 210 out from each
// cover on the line towards spot, and 16 points on a circle of 185 around it. Clamping to the
// arena can change these distances, so ChooseStaging measures each one again.
std::vector<Vec2> GameManager::EyeLineFor(Vec2 spot) const {
  std::vector<Vec2> out;
  out.reserve(1 + Covers.size() + 16);
  if (Chef) out.push_back(Chef->Pos);
  for (auto* c : Covers) {
    Vec2 dir = (spot - c->Pos()).Normalized();
    out.push_back(GameConfig::ClampToArena(c->Pos() + dir * 210, 30));
  }
  for (int i = 0; i < 16; ++i) {
    float th = i * 2 * plat::Pi / 16;
    out.push_back(GameConfig::ClampToArena(spot + Vec2{std::cos(th), std::sin(th)} * 185, 30));
  }
  return out;
}

// Tries each clear grid point with each of its eye points and keeps the pair with the lowest
// score. Nothing moves here; StepIntoView applies the result.
GameManager::Staging GameManager::ChooseStaging() const {
  const Rect a = GameConfig::Arena;
  std::vector<Vec2> spots;
  for (float y = a.y + 34; y <= a.y + a.h - 34; y += 22) {
    for (float x = a.x + 34; x <= a.x + a.w - 34; x += 22) {
      bool clear = true;
      // Spots must clear a cover by 22 beyond its hiding reach, so the roach does not start
      // hidden: a cover 100 across reaches 68 and rules out points nearer than 90.
      for (auto* c : Covers)
        if (plat::Distance({x, y}, c->Pos()) < Reach(*c) + 22) {
          clear = false;
          break;
        }
      if (clear) spots.push_back({x, y});
    }
  }
  if (spots.empty()) spots.push_back(GameConfig::ClampToArena(Player ? Player->Pos : Vec2{}, 30));
  // Stands if no pair passes the tests below: the first clear spot, with the chef left where he
  // is.
  Staging best{spots.front(), Chef ? Chef->Pos : Vec2{}};
  float bestScore = std::numeric_limits<float>::infinity();
  for (Vec2 s : spots) {
    for (Vec2 e : EyeLineFor(s)) {
      float d = plat::Distance(e, s);
      if (d < 120 || d > 250 || IsBlockedByCover(e, s)) continue;
      // Lower is better: near x = 640, a gap near 185, the chef near his start. A spot at x = 740
      // with a gap of 200 and the eye 100 from the start scores 3 + 15 + 22 = 40. On a tie the
      // earlier pair stays.
      float score =
          0.03f * std::fabs(s.x - 640) + std::fabs(d - 185) + 0.22f * plat::Distance(e, GameConfig::ChefStart);
      if (score < bestScore) {
        bestScore = score;
        best = {s, e};
      }
    }
  }
  return best;
}

// Sets both actors down directly, clears the chef's speed so he does not drift off the mark, then
// grabs one frame of the new positions.
plat::Routine GameManager::StepIntoView() {
  Staging st = ChooseStaging();
  if (Chef) {
    Chef->Pos = st.Eye;
    Chef->Velocity = {};
    Chef->FaceTowards(st.Spot);
  }
  if (Player) {
    Player->Pos = st.Spot;
    Player->IsHiding = false;
  }
  char gap[32];
  std::snprintf(gap, sizeof gap, "%.0f", plat::Distance(st.Spot, st.Eye));
  MovieNote("in view at " + Fmt(st.Spot) + ", Henri at " + Fmt(st.Eye) + ", gap=" + gap);
  co_await Frame();
}

// Searches rings at 0.95, 0.75 and 0.55 of the reach, outermost first, for a point within hiding
// range but outside each cover's own shape.
Vec2 GameManager::HideSpot(const CoverItem* cover) const {
  if (!cover) return GameConfig::ClampToArena(Player ? Player->Pos : Vec2{}, 40);
  const float r = Reach(*cover);
  const Vec2 c = cover->Pos();
  for (int k = 3; k >= 1; --k) {
    float radius = r * (0.2f * k + 0.35f);
    for (int i = 0; i < 32; ++i) {
      float th = i * 2 * plat::Pi / 32;
      Vec2 p = GameConfig::ClampToArena(c + Vec2{std::cos(th), std::sin(th)} * radius, 24);
      // Keeps 12 inside the reach. With a reach of 68 the limit is 56, so the outer ring at 64.6
      // fails unless the arena edge pulls a point in, and the ring at 51 is used.
      if (plat::Distance(p, c) > r - 12) continue;
      bool inside = false;
      for (auto* other : Covers)
        if (other->Contains(p)) {
          inside = true;
          break;
        }
      if (!inside) return p;
    }
  }
  // No free point on the rings: the cover's centre is the last resort.
  return c;
}

// A point 95 further from the chef, or the roach's present place if that point would come within
// 15 of a cover's hiding reach.
Vec2 GameManager::BackOffSpot() const {
  if (!Player || !Chef) return Player ? Player->Pos : Vec2{};
  Vec2 away = (Player->Pos - Chef->Pos).Normalized();
  Vec2 p = GameConfig::ClampToArena(Player->Pos + away * 95, 30);
  for (auto* c : Covers)
    if (plat::Distance(p, c->Pos()) < Reach(*c) + 15) return Player->Pos;
  return p;
}

plat::Routine GameManager::TakeChase() {
  StartLevel(1);
  BeginPlay();
  co_await StepIntoView();
  // Each HoldUntil gives up after its frame limit, so the take cannot hang on a chef who does not
  // react.
  co_await HoldUntil([this] { return Chef->State == ChefState::Pursuit; }, 70);
  MovieNote("pursuit");
  co_await MoveTo(BackOffSpot(), 20, 30);
  co_await HoldUntil([this] { return TelegraphActive(); }, 90);
  std::string suffix;
  // No swat came within 90 frames: start one at the roach, so that the dash has something to
  // dodge.
  if (!TelegraphActive() && _status == GameStatus::Playing) {
    BeginSwat(Player->Pos, Def()->SwatTelegraph);
    suffix = " (cued)";
  }
  MovieNote("swatter up" + suffix);
  Vec2 from = GetTelegraph().Pos;
  // A telegraph right on top of the roach gives no direction to flee in, so flee from the chef
  // instead.
  if (plat::Distance(from, Player->Pos) < 1) from = Chef->Pos;
  // Hold does not touch the steering, so this heading stands through the dash and decoy until
  // MoveTo sets its own.
  SteerMove((Player->Pos - from).Normalized());
  co_await Frame();
  Player->TryDash();
  co_await Hold(10);
  if (_status == GameStatus::Playing) TryDecoy();
  co_await Hold(12);
  // The dash and the decoy may have carried the roach farther than 46 frames can bring back: take
  // as long as the run needs, so the take ends with the roach hidden at the wok.
  const Vec2 hide = HideSpot(CoverById("c_wok"));
  const float stride = GameConfig::PlayerSpeed / MovieFps;
  // Stride is the distance covered in one frame. With a stride of 8 and 500 to go, the limit is 63
  // + 2 = 65 frames; short runs still get 46.
  co_await MoveTo(hide, std::max(46, int(std::ceil(plat::Distance(Player->Pos, hide) / stride)) + 2), 14);
  co_await HoldUntil([this] { return Chef->State != ChefState::Pursuit; }, 90);
  MovieNote(std::string("off the hook -> ") + ChefStateName(Chef->State));
  co_await Hold(16);
}
