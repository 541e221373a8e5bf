#include "checker/roach_planner.h"

#include <algorithm>
#include <cmath>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"

using plat::Deg2Rad;
using plat::Distance;
using plat::Rad2Deg;

namespace {
constexpr int Directions = 16;
constexpr float Near = 0.15f;  // look-ahead, seconds: where a step lands now
constexpr float Far = 0.4f;    // ... and where it leads
constexpr float SwatClear = 16;
constexpr float ChefKeepOff = 160;  // just past his swatting reach
constexpr float HideLimit = 5;      // seconds under one cover before it tries its luck again
constexpr float FinalRun = 200;     // this close to the open crack, it simply runs

float TurnBetween(float a, float b) {
  return std::fabs(PlayerRoach::SignedAngleDifference(a * Rad2Deg, b * Rad2Deg)) * Deg2Rad;
}
Vec2 Heading(float angle) { return {std::cos(angle), std::sin(angle)}; }
Vec2 Ahead(Vec2 from, Vec2 dir, float seconds) {
  return GameConfig::ClampToArena(from + dir * (GameConfig::PlayerSpeed * seconds), 20);
}
}  // namespace

bool RoachPlanner::HiddenAt(const LevelState& s, Vec2 p) {
  for (const CoverItem* c : s.Covers)
    if (Distance(c->Pos(), p) < 0.68f * std::max(c->Size.x, c->Size.y) - 6) return true;
  return false;
}

bool RoachPlanner::SeenAt(const PlayRules& rules, Vec2 p, float slack) {
  const LevelState& s = rules.State();
  const ChefHenri* c = s.Chef;
  if (!c || HiddenAt(s, p)) return false;
  const float d = Distance(c->Pos, p);
  if (d > GameConfig::ConeRange + 40 * slack) return false;
  // His cone swings while he looks around: a margin of angle keeps the roach off its edges.
  const float bearing = std::atan2(p.y - c->Pos.y, p.x - c->Pos.x);
  if (TurnBetween(c->ConeAngle, bearing) > GameConfig::ConeFov * 0.5f + 0.3f * slack) return false;
  return !rules.BlocksSight(c->Pos, p);
}

bool RoachPlanner::ChasingRoach(const LevelState& s) {
  return s.Chef && s.Chef->State == ChefState::Pursuit && s.Decoys.empty();
}

PlayerCommand RoachPlanner::Next(const PlayRules& rules, float dt) {
  PlayerCommand cmd;
  const LevelState& s = rules.State();
  if (!s.Player || !s.Chef || s.Over) return cmd;
  const PlayerRoach& roach = *s.Player;
  const ChefHenri& chef = *s.Chef;
  const Vec2 me = roach.Pos;
  const bool seen = SeenAt(rules, me, 0);
  const float chefGap = Distance(chef.Pos, me);

  // Ghosts the moment he looks this way, or when he runs at it: he takes them for the roach.
  if (roach.DecoyCooldown <= 0 && s.Decoys.empty() &&
      ((chef.State == ChefState::Suspicious && seen) || (ChasingRoach(s) && chefGap < 260)))
    cmd.Decoy = true;

  // A swat on its way down: out from under it, with a dash when walking is too slow.
  if (s.Swat.Active && Distance(me, s.Swat.Pos) < s.Swat.Radius + SwatClear) {
    Vec2 best;
    float bestGap = -1;
    for (int i = 0; i < Directions; ++i) {
      const Vec2 dir = Heading(float(i) * 2 * plat::Pi / Directions);
      const float gap = Distance(Ahead(me, dir, std::max(s.Swat.Timer, Near)), s.Swat.Pos);
      if (gap > bestGap) {
        bestGap = gap;
        best = dir;
      }
    }
    cmd.Move = best;
    const float walkTime = (s.Swat.Radius + 4 - Distance(me, s.Swat.Pos)) / GameConfig::PlayerSpeed;
    const Vec2 facing = Heading(roach.Angle);
    if (walkTime > s.Swat.Timer - 0.05f && roach.DashCooldown <= 0 && facing.x * best.x + facing.y * best.y > 0.3f)
      cmd.Dash = true;
    return cmd;
  }

  // Near the open crack: a straight run, dashing if it helps. He needs longer than that to count
  // a sighting, and a won night counts no more.
  const float toExit = Distance(me, GameConfig::ExitPos);
  if (s.EscapeUnlocked && toExit < FinalRun) {
    cmd.Move = (GameConfig::ExitPos - me) * (1 / toExit);
    const Vec2 facing = Heading(roach.Angle);
    if (roach.DashCooldown <= 0 && toExit > GameConfig::ExitRadius + 20 &&
        facing.x * cmd.Move.x + facing.y * cmd.Move.y > 0.97f)
      cmd.Dash = true;
    return cmd;
  }

  // Chased: to a cover away from him, and wait there until he gives up.
  if (ChasingRoach(s) && chefGap > 100) _hiding = true;
  if (_hiding) {
    const bool calm = chef.State == ChefState::Unaware;
    if (calm || _hideTime > HideLimit || (chefGap < ChefKeepOff && !HiddenAt(s, me))) {
      _hiding = false;
      _hideTime = 0;
    }
  }
  if (_hiding) {
    const Vec2 spot = HideSpot(s);
    if (HiddenAt(s, me) && Distance(me, spot) < 30) {
      _hideTime += dt;
      if (chefGap > ChefKeepOff) return cmd;  // still under it
    }
    cmd.Move = BestMove(rules, spot, true);
    return cmd;
  }

  const Vec2 goal = PickGoal(rules);
  cmd.Move = BestMove(rules, goal, false);

  // A dash: out of his sight when he is making up his mind, or a long way sooner when all is calm.
  if (roach.DashCooldown <= 0 && cmd.Move.SqrLength() > 0) {
    const Vec2 facing = Heading(roach.Angle);
    const Vec2 landing = Ahead(me, facing, GameConfig::DashDistance / GameConfig::PlayerSpeed);
    const bool aligned = facing.x * cmd.Move.x + facing.y * cmd.Move.y > 0.97f;
    const bool fleeing = seen && chef.State == ChefState::Suspicious && chef.SuspicionMeter > 0.3f;
    const bool longWay = Distance(me, goal) > 320 && chef.State == ChefState::Unaware;
    if (aligned && (fleeing || longWay) && !SeenAt(rules, landing, 1)) cmd.Dash = true;
  }
  return cmd;
}

Vec2 RoachPlanner::PickGoal(const PlayRules& rules) {
  const LevelState& s = rules.State();
  if (s.EscapeUnlocked) return GameConfig::ExitPos;
  const Vec2 me = s.Player->Pos;
  const float needed = std::max(1.0f, float(s.Def->TargetFood) - s.FoodEaten);
  // Points it can use per second of getting there and eating, less near the chef.
  auto worth = [&](const FoodItem* f) {
    const float travel = Distance(me, f->Pos()) / GameConfig::PlayerSpeed;
    const float chefGap = Distance(s.Chef->Pos, f->Pos());
    const float danger = chefGap < 220 ? (220 - chefGap) / 80 : 0;
    const float usable = std::min(f->Points, needed + 10);
    return usable / (travel + usable / GameConfig::EatingSpeed + danger + 0.3f);
  };
  const bool current = _food >= 0 && _food < int(s.Foods.size()) && !s.Foods[size_t(_food)]->Eaten;
  float best = current ? 1.5f * worth(s.Foods[size_t(_food)]) : -1;
  for (size_t i = 0; i < s.Foods.size(); ++i) {
    const FoodItem* f = s.Foods[i];
    if (f->Eaten) continue;
    const float w = worth(f);
    if (w > best) {
      best = w;
      _food = int(i);
    }
  }
  if (_food < 0 || s.Foods[size_t(_food)]->Eaten) return GameConfig::ExitPos;
  return s.Foods[size_t(_food)]->Pos();
}

Vec2 RoachPlanner::HideSpot(const LevelState& s) const {
  const Vec2 me = s.Player->Pos;
  Vec2 best = me;
  float bestCost = 1e9f;
  for (const CoverItem* c : s.Covers) {
    const Vec2 p = c->Pos();
    const float fromChef = Distance(s.Chef->Pos, p);
    if (fromChef < 180) continue;
    const float cost = Distance(me, p) - 0.6f * fromChef;
    if (cost < bestCost) {
      bestCost = cost;
      best = p;
    }
  }
  return best;
}

Vec2 RoachPlanner::BestMove(const PlayRules& rules, Vec2 goal, bool fleeing) const {
  const LevelState& s = rules.State();
  const Vec2 me = s.Player->Pos;
  const Vec2 chef = s.Chef->Pos;
  // Sight matters less on the run: he sees it already.
  const float sightCost = fleeing ? 120.0f : 400.0f;
  // Never looks past the goal: a step that overshoots it must not seem as poor as standing off.
  const float reach = Distance(me, goal) / GameConfig::PlayerSpeed;
  auto cost = [&](Vec2 dir) {
    const Vec2 near = Ahead(me, dir, std::min(Near, reach)), far = Ahead(me, dir, std::min(Far, reach));
    float c = Distance(far, goal);
    if (SeenAt(rules, near, 1)) c += sightCost;
    if (SeenAt(rules, far, 1)) c += 0.6f * sightCost;
    const float gap = Distance(far, chef);
    if (gap < ChefKeepOff) c += (ChefKeepOff - gap) * 3;
    if (s.Swat.Active && Distance(far, s.Swat.Pos) < s.Swat.Radius + SwatClear) c += 1000;
    return c;
  };
  // Standing still is a choice too: close to the goal, or when every way is worse.
  Vec2 best;
  float bestCost = Distance(me, goal) < 12 ? cost({}) - 50 : cost({}) + 30;
  const float toGoal = std::atan2(goal.y - me.y, goal.x - me.x);
  for (int i = 0; i <= Directions; ++i) {
    const Vec2 dir = i == Directions ? Heading(toGoal) : Heading(float(i) * 2 * plat::Pi / Directions);
    const float c = cost(dir);
    if (c < bestCost) {
      bestCost = c;
      best = dir;
    }
  }
  return best;
}
