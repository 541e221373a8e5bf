// Chef Henri's mind: what he looks at, when he sees it, how suspicion becomes a chase, where he
// walks, how he searches and when he asks for a swat. The face lives in chef_henri_view.cpp.
#include "actors/chef_henri.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/decoy_roach.h"
#include "actors/play_world.h"
#include "actors/player_roach.h"
#include "visuals/viz.h"

using plat::Deg2Rad;
using plat::Pi;
using plat::Rad2Deg;

namespace {
constexpr float HalfPi = 1.5707964f;
constexpr float PauseTime = 0.8f;        // patrol pause after each leg, at level start, after a search
constexpr float SweepAmplitude = 0.45f;  // look-around, radians either side
constexpr float SweepRate = 3.5f;        // look-around phase, radians per second
constexpr float ArriveDistance = 38;     // a patrol leg ends this close to its point
constexpr float LegLimit = 1.4f;         // ... or after this much stuck time
constexpr float SuspicionDecay = 1.2f;   // per second while the target is out of view
constexpr float SearchAfterSuspicion = 2.5f;
constexpr float SearchAfterChase = 2;
constexpr float SearchArrive = 25;
constexpr float ChaseStop = 35;
constexpr float SwatReach = 140;        // strictly closer than this
constexpr float SwatRest = 1.1f;        // pursuit time between two swats
constexpr float FirstSwatDelay = 1.2f;  // pursuit time before a level's first swat
constexpr float StrikeLook = 0.5f;      // striking look after a swat starts
constexpr float ArenaMargin = 30;
constexpr float RouteMargin = 50;

float Bearing(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x); }

// Shortest turn from a to b, in radians.
float AngleDelta(float a, float b) { return PlayerRoach::SignedAngleDifference(a * Rad2Deg, b * Rad2Deg) * Deg2Rad; }
}  // namespace

void ChefHenri::Setup(plat::Node* parent, PlayWorld* world, std::shared_ptr<LevelDef> level) {
  _world = world;
  _level = std::move(level);
  plat::Node* self = GetNode();
  self->SetName("ChefHenri");
  self->SetParent(parent);
  _shadow = Viz::Make(self, Art::Glow(), {126, 36}, 63, Color{0, 0, 0, 0.24f}, "shadow");
  _shadow->GetNode()->SetLocalPosition({0, -30, 0});
  // The cone is placed and turned in world space, so it hangs beside the chef, not under him.
  _cone = Viz::Make(self->Parent(), Art::Cone(), {680, 680}, 55, GameConfig::ConeUnaware, "vision_cone");
  _coneEdge = Viz::Make(self->Parent(), Art::ConeEdge(), {680, 680}, 55, GameConfig::ConeUnaware, "vision_cone_edge");
  // Light falls on the counter only, never up the wall behind it.
  _cone->clip = GameConfig::Counter;
  _coneEdge->clip = GameConfig::Counter;
  BuildEyes();
  BuildMarker();
}

void ChefHenri::ResetFor(std::shared_ptr<LevelDef> level, Vec2 pos) {
  _level = std::move(level);
  Pos = pos;
  Velocity = {};
  _pauseTimer = PauseTime;
  _inspectAngle = 0;
  _searchTimer = 0;
  _stuckTimer = 0;
  ConeAngle = -HalfPi;
  SuspicionMeter = 0;
  _lastPos = pos;
  State = ChefState::Unaware;
  _patrolIndex = 0;
  _swatCooldown = FirstSwatDelay;
  _attackTimer = 0;
  _targetConeAngle = -HalfPi;
  _action = "idle";
  _blinkTimer = 2.5f;
  _blinkTime = 0;
  _eyeOpen = 1;
  _bobTime = 0;
  _faceDir = {1, 0};
  _lookAt = pos;
  _route = 0;
  BuildRoute();
  Calm();
}

void ChefHenri::Calm() {
  State = ChefState::Unaware;
  SuspicionMeter = 0;
  _attackTimer = 0;
  _eyeOpen = 1;
  UpdateEyes(0, "idle");  // no time passes: the face takes the calm look as it stands
  ApplyVisuals();
}

// One point near each food placement, in list order; the four default points without food.
void ChefHenri::BuildPatrol(const std::vector<std::shared_ptr<FoodSpec>>& foods) {
  _patrol.clear();
  const size_t n = foods.size();
  for (size_t i = 0; i < n; ++i) {
    if (!foods[i]) continue;
    const float theta = float(i) * 2 * Pi / float(n);
    const Vec2 f = foods[i]->Pos;
    const Vec2 p{f.x + 45 * std::cos(theta), f.y + 35 - 35 * std::sin(theta)};
    _patrol.push_back(GameConfig::ClampToArena(p, RouteMargin));
  }
  if (_patrol.empty()) _patrol = {{360, 300}, {640, 260}, {920, 320}, {640, 380}};
}

void ChefHenri::BuildRoute() {
  if (!_level || _level->Routes.empty()) {
    BuildPatrol(_level ? _level->Foods : std::vector<std::shared_ptr<FoodSpec>>{});
    return;
  }
  _patrol.clear();
  for (Vec2 p : _level->Routes[static_cast<size_t>(_route) % _level->Routes.size()])
    _patrol.push_back(GameConfig::ClampToArena(p, RouteMargin));
}

bool ChefHenri::InLight(Vec2 p) const {
  if (!_level) return false;
  return std::any_of(_level->Burners.begin(), _level->Burners.end(),
                     [&](const BurnerSpec& b) { return plat::Distance(b.Pos, p) <= b.Radius; });
}

bool ChefHenri::InCone(Vec2 p) const {
  const bool lit = InLight(p);
  const float half = GameConfig::ConeFov * 0.5f * (lit ? GameConfig::BurnerConeWiden : 1.0f);
  const float reach = GameConfig::ConeRange * (lit ? GameConfig::BurnerReach : 1.0f);
  return std::fabs(AngleDelta(ConeAngle, Bearing(Pos, p))) <= half && plat::Distance(p, Pos) <= reach;
}

void ChefHenri::Tick(float dt) {
  const PlayerRoach* roach = _world ? _world->Roach() : nullptr;
  if (!roach) return;

  // 1-2. The target: the nearest decoy while any exists, else the roach.
  Vec2 target = roach->Pos;
  bool decoy = false;
  float best = std::numeric_limits<float>::infinity();
  for (const DecoyRoach* d : _world->Decoys()) {
    if (!d) continue;
    const Vec2 p = d->Pos();
    const float dd = plat::Distance(p, Pos);
    if (decoy && dd >= best) continue;
    best = dd;
    target = p;
    decoy = true;
  }
  _lookAt = target;

  // 3-6. Sight: inside the cone (bounds inclusive) and not blocked. Decoys are seen through covers.
  const float dist = plat::Distance(target, Pos);
  const float bearing = Bearing(Pos, target);
  const bool inCone = InCone(target);
  bool blocked = false;
  if (!decoy) blocked = roach->IsHiding || _world->BlocksSight(Pos, target);
  const bool visible = inCone && !blocked;

  // 7. The state step.
  std::string_view action = "idle";
  switch (State) {
    case ChefState::Unaware:
      action = TickPatrol(dt, _level ? _level->ChefSpeed : 0);
      if (visible) {
        State = ChefState::Suspicious;
        SuspicionMeter = 0;
        LastKnownPos = target;
        _world->Fx().Sound("error", 0.55f, 0.05f);
      }
      break;
    case ChefState::Suspicious:
      Velocity = {};
      TurnTowards(bearing, 14 * dt);
      if (visible) {
        SuspicionMeter += dt;
        LastKnownPos = target;
        if (SuspicionMeter >= GameConfig::GracePeriod || decoy) {
          State = ChefState::Pursuit;
          if (!decoy) _world->CountDetection();
          _world->Fx().Sound("error", 0.7f, 0.05f);
        }
      } else {
        SuspicionMeter -= SuspicionDecay * dt;
        if (SuspicionMeter <= 0) {
          State = ChefState::Searching;
          _searchTimer = SearchAfterSuspicion;
        }
      }
      action = "idle";
      break;
    case ChefState::Searching:
      action = TickSearch(dt, _level ? _level->ChefSpeed : 0);
      // Seen again: straight into a chase, silently; wins over a search that ran out this tick.
      if (visible) {
        LastKnownPos = target;
        State = ChefState::Pursuit;
      }
      break;
    case ChefState::Pursuit:
      action = TickPursuit(dt, _level ? _level->ChefChaseSpeed : 0, target, dist, visible);
      break;
  }

  // 8-10. Bounds, the striking look, the face.
  Pos = GameConfig::ClampToArena(Pos, ArenaMargin);
  if (_attackTimer > 0) {
    _attackTimer -= dt;
    action = "attack";
  }
  UpdateEyes(dt, action);
}

std::string_view ChefHenri::TickPatrol(float dt, float baseSpeed) {
  if (_patrol.empty()) BuildRoute();

  // The pause: stand and sweep the cone about the target angle.
  if (_pauseTimer > 0) {
    _pauseTimer -= dt;
    Velocity = {};
    _inspectAngle += SweepRate * dt;
    ConeAngle = _targetConeAngle + SweepAmplitude * std::sin(_inspectAngle);
    _stuckTimer = 0;
    _lastPos = Pos;
    return "idle";
  }

  const int32_t count = static_cast<int32_t>(_patrol.size());
  const Vec2 wp = _patrol[static_cast<size_t>(_patrolIndex % count)];

  // Four times his own step: ordinary walking counts too, so no leg lasts past the limit.
  const float moved = plat::Distance(Pos, _lastPos);
  if (moved < 4 * baseSpeed * dt)
    _stuckTimer += dt;
  else
    _stuckTimer = std::max(0.0f, _stuckTimer - 2 * dt);
  _lastPos = Pos;

  if (plat::Distance(wp, Pos) >= ArriveDistance && _stuckTimer <= LegLimit) {
    const float heading = Bearing(Pos, wp);
    Velocity = Vec2{std::cos(heading), std::sin(heading)} * baseSpeed;
    Pos += Velocity * dt;
    TurnTowards(heading, 9 * dt);
    _targetConeAngle = heading;
    return "walk";
  }

  // The leg is over: pause, then sweep around the nearest food placement, eaten or not.
  _pauseTimer = PauseTime;
  _inspectAngle = 0;
  _stuckTimer = 0;
  _patrolIndex = (_patrolIndex + 1) % count;
  // A lap done: the next of the level's own routes, if it has more than one.
  if (_patrolIndex == 0 && _level && _level->Routes.size() > 1) {
    _route = (_route + 1) % static_cast<int32_t>(_level->Routes.size());
    BuildRoute();
  }
  Velocity = {};
  if (_level) {
    const FoodSpec* nearest = nullptr;
    float best = 0;
    for (const auto& f : _level->Foods) {
      if (!f) continue;
      const float d = plat::Distance(f->Pos, Pos);
      if (nearest && d >= best) continue;
      nearest = f.get();
      best = d;
    }
    if (nearest) _targetConeAngle = Bearing(Pos, nearest->Pos);
  }
  return "idle";
}

std::string_view ChefHenri::TickSearch(float dt, float baseSpeed) {
  std::string_view action;
  if (plat::Distance(LastKnownPos, Pos) > SearchArrive) {
    const float heading = Bearing(Pos, LastKnownPos);
    Velocity = Vec2{std::cos(heading), std::sin(heading)} * baseSpeed;
    Pos += Velocity * dt;
    TurnTowards(heading, 10 * dt);
    action = "walk";
  } else {
    Velocity = {};
    ConeAngle += std::sin(4 * _searchTimer) * dt * 2.5f;
    action = "idle";
  }
  _searchTimer -= dt;
  if (_searchTimer <= 0) {
    State = ChefState::Unaware;
    _pauseTimer = PauseTime;
  }
  return action;
}

std::string_view ChefHenri::TickPursuit(float dt, float chaseSpeed, Vec2 target, float distToTarget, bool visible) {
  // The cone keeps turning to the target itself, seen or not.
  TurnTowards(Bearing(Pos, target), 16 * dt);
  Vec2 goal = LastKnownPos;
  if (visible) {
    LastKnownPos = target;
    goal = target;
  }
  const float len = plat::Distance(goal, Pos);
  const float heading = Bearing(Pos, goal);
  if (len > ChaseStop) {
    const Vec2 dir{std::cos(heading), std::sin(heading)};
    Pos += dir * chaseSpeed * dt;
    Velocity = dir * chaseSpeed;
  } else {
    Velocity = {};
  }

  if (_swatCooldown > 0) _swatCooldown -= dt;
  // Aimed at where the target is now, seen or not, roach or decoy.
  if (distToTarget < SwatReach && !SwatPending() && _swatCooldown <= 0) {
    _world->StartSwat(target, _level ? _level->SwatTelegraph : 0);
    _swatCooldown = SwatRest;
    _attackTimer = StrikeLook;
  }

  if (len <= ChaseStop && !visible) {
    State = ChefState::Searching;
    _searchTimer = SearchAfterChase;
  }
  return "run";
}

void ChefHenri::TurnTowards(float targetAngle, float speed) {
  ConeAngle = ConeAngle + std::min(1.0f, speed) * AngleDelta(ConeAngle, targetAngle);
}

void ChefHenri::FaceTowards(Vec2 target) {
  const float bearing = Bearing(Pos, target);
  _inspectAngle = 0;
  _targetConeAngle = bearing;
  ConeAngle = bearing;
  _lookAt = target;
  _pauseTimer = std::max(_pauseTimer, 0.7f);
}

bool ChefHenri::SwatPending() const { return _world && _world->SwatPending(); }
