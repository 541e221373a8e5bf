/*
 * Keeps the roach's state apart from its picture. Tick and TryDash change position, facing and
 * cooldowns, and ApplyVisuals then copies them to the node and restyles the sprites for hiding or
 * eating. Setup must run before ApplyVisuals, which uses the sprites unchecked. Flatten and
 * SetShown change the looks directly, and the next ApplyVisuals overrides much of what they did,
 * so it must not run while those looks should last.
 */
#include "actors/player_roach.h"

#include <algorithm>
#include <cmath>

#include "actors/play_world.h"
#include "platform/services.h"
#include "platform/time.h"
#include "visuals/viz.h"

using plat::Deg2Rad;
using plat::Rad2Deg;

namespace {
constexpr Vec2 RoachSize{GameConfig::RoachWidth, GameConfig::RoachHeight};
// The outline picture has the roach's frame plus 2 units on every side.
constexpr Vec2 OutlineSize{RoachSize.x + 4, RoachSize.y + 4};
constexpr Color HideBlue{0.22f, 0.74f, 0.97f, 1};
constexpr Color RimLight{1, 0.86f, 0.62f, 0.5f};
}  // namespace

float PlayerRoach::SignedAngleDifference(float aDeg, float bDeg) {
  // Wraps the difference into one turn: from 350 to 10 gives -340 + 360 = 20, and from 10 to 350
  // gives 340, which becomes -20 below.
  float d = (bDeg - aDeg) - 360.0f * std::floor((bDeg - aDeg) / 360.0f);
  // Guards against rounding at the ends of the range; a result of 360 then turns into 0.
  d = std::clamp(d, 0.0f, 360.0f);
  if (d > 180) d -= 360;
  return d;
}

// The world may be null, in which case a dash makes no flash or sound.
void PlayerRoach::Setup(plat::Node* parent, PlayWorld* world) {
  _world = world;
  plat::Node* self = GetNode();
  self->SetName("Kippy");
  self->SetParent(parent);
  _shadow = Viz::Make(self, Art::Glow(), {40, 24}, ShadowOrder, Color{0.04f, 0.02f, 0, 0.5f}, "shadow");
  _shadow->GetNode()->SetLocalPosition({2, -5, 0});
  _rim = Viz::Make(self, Art::Single("player_roach_outline"), OutlineSize, RimOrder, RimLight, "rim");
  _art = Viz::MakeArt(self, "player_roach", RoachSize, ArtOrder);
  _outline = Viz::Make(self, Art::Single("player_roach_dashed"), OutlineSize, OutlineOrder,
                       Color{0.82f, 0.95f, 1, 0.95f}, "cover_outline");
  _outline->SetEnabled(false);
  _halo = Viz::Make(self, Art::Rim(), {58, 58}, HaloOrder, HideBlue.WithAlpha(0.8f), "hide_halo");
  _halo->SetEnabled(false);
  _badge = Viz::MakeArt(self, "hide_badge", {18, 18}, BadgeOrder);
  _badge->SetEnabled(false);
}

// Resets the state only; the node itself moves at the next ApplyVisuals.
void PlayerRoach::ResetTo(Vec2 pos) {
  Pos = pos;
  Velocity = {};
  // A quarter of pi: facing 45 degrees, up and to the right.
  Angle = 0.7853982f;
  Alive = true;
  DashCooldown = 0;
  DecoyCooldown = 0;
  IsHiding = false;
  IsEating = false;
  // After-images hang from the roach's parent, so they have to be destroyed one by one.
  for (auto& t : _trails)
    if (auto* sr = t.Sr.Get()) sr->GetNode()->Destroy();
  _trails.clear();
  SetShown(true);
}

void PlayerRoach::Flatten() {
  if (!_art) return;
  const float k = plat::Services::Active().Get<RoachScale>().k;
  Viz::SetSize(_art, Vec2{RoachSize.x * 1.3f, RoachSize.y * 0.38f} * k);
  _art->color = {0.7f, 0.64f, 0.58f, 1};
  // The rim still has the unsquashed shape and would stick out around the flattened body.
  _rim->SetEnabled(false);
  Viz::SetSize(_shadow, Vec2{52, 18} * k);
}

// Leaves the outline, halo and badge alone; ApplyVisuals switches those by IsHiding.
void PlayerRoach::SetShown(bool shown) {
  for (auto* sr : {_art, _rim, _shadow})
    if (sr) sr->SetEnabled(shown);
}

void PlayerRoach::Tick(float dt, Vec2 move) {
  if (DashCooldown > 0) DashCooldown = std::max(0.0f, DashCooldown - dt);
  if (DecoyCooldown > 0) DecoyCooldown = std::max(0.0f, DecoyCooldown - dt);
  // Ignores input shorter than about 0.03. Anything longer is normalised, so a half-tilted stick
  // moves at full speed.
  if (move.SqrLength() > 0.001f) {
    Velocity = move.Normalized() * GameConfig::PlayerSpeed;
    float target = std::atan2(Velocity.y, Velocity.x);
    float diff = SignedAngleDifference(Angle * Rad2Deg, target * Rad2Deg);
    Pos += Velocity * dt;
    // Closes a share of the remaining turn, 28% at dt = 0.02, so the facing lags behind the
    // movement, which changes direction at once. The cap at 1 prevents overshoot on long frames.
    Angle += std::min(1.0f, 14 * dt) * diff * Deg2Rad;
    _wiggle += 20 * dt;
  } else {
    Velocity = {};
  }
  // Applied even when standing still, so any position set from elsewhere is brought inside too.
  Pos = GameConfig::ClampToArena(Pos, 20);

  // Runs backwards so that erasing an entry does not skip the next one.
  for (size_t i = _trails.size(); i-- > 0;) {
    Trail& t = _trails[i];
    t.Alpha -= 3.5f * dt;
    auto* sr = t.Sr.Get();
    if (t.Alpha <= 0) {
      if (sr) sr->GetNode()->Destroy();
      _trails.erase(_trails.begin() + static_cast<long>(i));
    } else if (sr) {
      sr->color.a = 0.6f * t.Alpha;
    }
  }
}

// Returns false and changes nothing while cooling down or dead. The dash follows the facing, not
// the current input, and is cut short at the arena's edge.
bool PlayerRoach::TryDash() {
  if (DashCooldown > 0 || !Alive) return false;
  Vec2 from = Pos;
  Vec2 to = GameConfig::ClampToArena(Pos + Vec2{std::cos(Angle), std::sin(Angle)} * GameConfig::DashDistance, 25);
  // Attached to the parent so the after-images stay in place when the roach moves on.
  plat::Node* parent = GetNode()->Parent();
  for (int i = 0; i < 4; ++i) {
    // Starts fully transparent; the next Tick gives it its opacity from Alpha.
    auto* sr = Viz::MakeArt(parent, "player_roach", RoachSize, 35, Color{0.35f, 0.8f, 1.0f, 0});
    // Places the four at 0, 1/3, 2/3 and all of the way, so both the start and the landing point
    // get one.
    Vec2 p = from + (to - from) * (float(i) / 3.0f);
    sr->GetNode()->SetWorldPosition({p.x, p.y, 0});
    sr->GetNode()->SetWorldRotation(Angle * Rad2Deg);
    // Alphas run 0.8, 0.65, 0.5, 0.35, so the image at the landing point fades first and the one
    // at the start last, after about 0.23 s.
    _trails.push_back({sr, 0.8f - 0.15f * i});
  }
  DashCooldown = GameConfig::DashCooldown;
  Pos = to;
  if (_world) {
    _world->Fx().Burst(to, {0.22f, 0.74f, 0.97f, 1}, 8, 40, 120, 3);
    _world->Fx().Sound("powerup", 0.5f, 0.05f);
  }
  return true;
}

void PlayerRoach::ApplyVisuals(float dt) {
  _bob += 12 * dt;
  GetNode()->SetWorldPosition({Pos.x, Pos.y, 0});
  // The sway's phase advances only while moving, so a standing roach holds its last tilt.
  const float turn = Angle * Rad2Deg + 2.2f * std::sin(_wiggle);
  // Scales the drawing only; Pos and movement don't use it.
  const float k = plat::Services::Active().Get<RoachScale>().k;
  // Turns the body sprite, not the node, so shadow, halo and badge stay upright.
  _art->GetNode()->SetLocalRotation(turn);
  // In the open the roach is drawn over the chef's light and marks; hidden, under its cover, with
  // its dashed outline, ring and badge over everything instead.
  // In play it is whole and shown, whatever a swat or an escape last did to its looks.
  _art->SetEnabled(true);
  // Removes the tint Flatten leaves.
  _art->color = Color::White();
  _rim->SetEnabled(true);
  _shadow->SetEnabled(!IsHiding);
  _art->sortingOrder = IsHiding ? HiddenArtOrder : ArtOrder;
  _rim->sortingOrder = IsHiding ? HiddenRimOrder : RimOrder;
  _halo->SetEnabled(IsHiding);
  _badge->SetEnabled(IsHiding);
  _outline->SetEnabled(IsHiding);
  if (IsHiding) {
    const float t = static_cast<float>(plat::Time::Now());
    const float beat = std::sin(4 * t);
    _halo->color = HideBlue.WithAlpha(0.7f + 0.2f * beat);
    Viz::SetSize(_halo, Vec2{58, 58} * (k * (1 + 0.06f * beat)));
    _badge->GetNode()->SetLocalPosition({21 * k, 20 * k, 0});
    Viz::SetSize(_badge, Vec2{18, 18} * k);
  }
  // Chewing squashes and stretches the body while keeping its area: at s = 1.06 it is 6% wider and
  // about 6% lower.
  float s = IsEating ? 1 + 0.06f * std::sin(2 * _bob) : 1.0f;
  Viz::SetSize(_art, {RoachSize.x * s * k, RoachSize.y / s * k});
  Viz::SetSize(_shadow, Vec2{40, 24} * k);

  // The rim and the outline follow the body.
  for (plat::SpriteRenderer* sr : {_rim, _outline}) {
    sr->GetNode()->SetLocalRotation(turn);
    // Uses the same turn, stretch and scale as the body, or the edges would come apart from it.
    Viz::SetSize(sr, {OutlineSize.x * s * k, OutlineSize.y / s * k});
  }
}
