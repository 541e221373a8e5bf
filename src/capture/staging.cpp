// The chase take's staging: a clear view of the roach for the chef, a hiding spot, a step back.
#include "capture/staging.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"

namespace {
// How near a cover's centre the roach counts as hiding.
float Reach(const CoverItem& c) { return 0.68f * std::max(c.Size.x, c.Size.y); }
}  // namespace

namespace Staging {

const char* ChefStateName(ChefState s) {
  switch (s) {
    case ChefState::Unaware: return "Unaware";
    case ChefState::Suspicious: return "Suspicious";
    case ChefState::Searching: return "Searching";
    case ChefState::Pursuit: return "Pursuit";
  }
  // Reached only by a value outside the four cases above.
  return "-";
}

// The order matters to Choose, which keeps the earlier of two equal scores: the chef's present
// place, then for each cover a point 210 from its centre on the side of the spot, then a ring of
// 185 around the spot. Clamping can shift the computed points, so Choose measures the distance
// again.
std::vector<Vec2> EyeLineFor(const GameManager& game, Vec2 spot) {
  std::vector<Vec2> out;
  out.reserve(1 + game.Covers.size() + 16);
  if (game.Chef) out.push_back(game.Chef->Pos);
  for (auto* c : game.Covers) {
    Vec2 dir = (spot - c->Pos()).Normalized();
    out.push_back(GameConfig::ClampToArena(c->Pos() + dir * 210, 30));
  }
  for (int i = 0; i < 16; ++i) {
    float th = i * 2 * plat::Pi / 16;
    out.push_back(GameConfig::ClampToArena(spot + Vec2{std::cos(th), std::sin(th)} * 185, 30));
  }
  return out;
}

Pick Choose(const GameManager& game) {
  const Rect a = GameConfig::Arena;
  std::vector<Vec2> spots;
  for (float y = a.y + 34; y <= a.y + a.h - 34; y += 22) {
    for (float x = a.x + 34; x <= a.x + a.w - 34; x += 22) {
      bool clear = true;
      for (auto* c : game.Covers)
        if (plat::Distance({x, y}, c->Pos()) < Reach(*c) + 22) {
          clear = false;
          break;
        }
      if (clear) spots.push_back({x, y});
    }
  }
  // Keeps spots.front() valid when the covers leave no grid point free.
  if (spots.empty()) spots.push_back(GameConfig::ClampToArena(game.Player ? game.Player->Pos : Vec2{}, 30));
  // This stays the answer when no pair passes the tests below, so the result is not proof of a
  // clear view.
  Pick best{spots.front(), game.Chef ? game.Chef->Pos : Vec2{}};
  float bestScore = std::numeric_limits<float>::infinity();
  for (Vec2 s : spots) {
    for (Vec2 e : EyeLineFor(game, s)) {
      float d = plat::Distance(e, s);
      if (d < 120 || d > 250 || game.IsBlockedByCover(e, s)) continue;
      // Lowest wins. A spot at x 700, seen from 200 away by an eye 100 from ChefStart, scores 1.8
      // + 15 + 22 = 38.8.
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

Vec2 HideSpot(const GameManager& game, const CoverItem* cover) {
  if (!cover) return GameConfig::ClampToArena(game.Player ? game.Player->Pos : Vec2{}, 40);
  const float r = Reach(*cover);
  const Vec2 c = cover->Pos();
  // Outer ring first. For r = 68 the radii are 64.6, 51 and 37.4 against a limit of 56, so the
  // first ring counts only where clamping pulls a point inwards.
  for (int k = 3; k >= 1; --k) {
    float radius = r * (0.2f * k + 0.35f);
    for (int i = 0; i < 32; ++i) {
      float th = i * 2 * plat::Pi / 32;
      Vec2 p = GameConfig::ClampToArena(c + Vec2{std::cos(th), std::sin(th)} * radius, 24);
      if (plat::Distance(p, c) > r - 12) continue;
      bool inside = false;
      for (auto* other : game.Covers)
        if (other->Contains(p)) {
          inside = true;
          break;
        }
      if (!inside) return p;
    }
  }
  // Every ring point was too far out or inside a cover: settle for the centre.
  return c;
}

Vec2 BackOffSpot(const GameManager& game) {
  const PlayerRoach* player = game.Player;
  const ChefHenri* chef = game.Chef;
  if (!player || !chef) return player ? player->Pos : Vec2{};
  Vec2 away = (player->Pos - chef->Pos).Normalized();
  Vec2 p = GameConfig::ClampToArena(player->Pos + away * 95, 30);
  // Only the landing point is tested, not the way there; too near a cover, the roach stays put.
  for (auto* c : game.Covers)
    if (plat::Distance(p, c->Pos()) < Reach(*c) + 15) return player->Pos;
  return p;
}

}  // namespace Staging
