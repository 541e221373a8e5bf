/*
 * Runs two pools of short-lived sprites, crumbs and flourishes, and a camera shake that dies away.
 * Spawn and Flourish take a dead record or grow the pool, and UpdateEffects then ages, moves and
 * fades the living ones and switches off their nodes when their time is up. Init has to come
 * first, since it supplies the node that new sprites hang from and the camera's rest position.
 * Burst draws its chance from the shared Random, while Scatter keeps to a private generator.
 */
#include "actors/effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/settings.h"
#include "platform/random.h"
#include "visuals/viz.h"

using plat::Random;

void Effects::Init(plat::Node* root, plat::Camera* cam) {
  _root = root;
  _cam = cam;
  // Taken once: a shake offsets the camera from this point and finally puts it back there, so
  // other camera moves made during a shake are overwritten.
  _camBase = cam && cam->GetNode() ? cam->GetNode()->LocalPosition() : Vec3{};
  _crumbs.reserve(CrumbsReserved);
}

// Counts living and dead records alike. The size and colour given here don't matter, as Spawn sets
// both.
void Effects::Prewarm(size_t n) {
  while (_crumbs.size() < n) {
    auto* sr = Viz::Make(_root, Art::Dot(), {4, 4}, 75, Color::White(), "crumb");
    sr->GetNode()->SetActive(false);
    _crumbs.push_back(Crumb{sr, {}, 0, 0, false});
  }
}

void Effects::Shake(float amount) {
  if (Settings::Current().ShakeOn()) _shake = std::max(_shake, amount);
}

void Effects::Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life) {
  Crumb* c = nullptr;
  for (auto& x : _crumbs)
    if (!x.Alive) {
      c = &x;
      break;
    }
  if (!c) {
    auto* sr = Viz::Make(_root, Art::Dot(), {size, size}, 75, color, "crumb");
    _crumbs.push_back(Crumb{sr, {}, 0, 0, false});
    // Taken after push_back, which may move the vector's storage.
    c = &_crumbs.back();
  }
  if (auto* sr = c->Sr.Get()) {
    sr->GetNode()->SetActive(true);
    sr->GetNode()->SetWorldPosition({pos.x, pos.y, 0});
    Viz::SetSize(sr, {size, size});
    sr->color = color;
  }
  c->Life = life;
  c->MaxLife = life;
  c->Alive = true;
  c->Vel = vel;
}

void Effects::Burst(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size) {
  // Calmer: half the crumbs, flung at half the speed.
  if (Settings::Current().reducedMotion) {
    // Rounds up, so a burst of 1 still shows: 1 stays 1, 5 becomes 3.
    count = (count + 1) / 2;
    speedMin /= 2;
    speedMax /= 2;
  }
  for (int i = 0; i < count; ++i) {
    float angle = Random::Range(0.0f, 2 * plat::Pi);
    float speed = Random::Range(speedMin, speedMax);
    float s = Random::Range(2.0f, size + 2);
    float l = Random::Range(0.35f, 0.7f);
    Spawn(pos, Vec2{std::cos(angle), std::sin(angle)} * speed, s, color, l);
  }
}

float Effects::OwnRange(float lo, float hi) {
  // A linear congruential step that relies on unsigned wraparound. The low bits of such a
  // generator repeat quickly, so the top 24 are used; they also fit a float exactly and give a
  // fraction from 0 to just under 1.
  _chance = _chance * 1664525u + 1013904223u;
  return lo + (hi - lo) * float(_chance >> 8) / float(1u << 24);
}

void Effects::Scatter(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size) {
  const bool calm = Settings::Current().reducedMotion;
  const int n = calm ? (count + 1) / 2 : count;
  const float pace = calm ? 0.55f : 1.0f;
  for (int i = 0; i < n; ++i) {
    const float angle = OwnRange(0.0f, 2 * plat::Pi), speed = pace * OwnRange(speedMin, speedMax);
    Spawn(pos, Vec2{std::cos(angle), std::sin(angle)} * speed, OwnRange(2.0f, size + 2), color, OwnRange(0.35f, 0.7f));
  }
}

void Effects::Flourish(const SpritePtr& sprite, Vec2 pos, Color color, const FlourishSpec& spec) {
  ::Flourish* f = nullptr;
  // A record whose sprite is gone is passed over, so the renderer used below comes from a live
  // handle or a new one.
  for (auto& x : _flourishes)
    if (!x.Alive && x.Sr.Get()) {
      f = &x;
      break;
    }
  if (!f) {
    _flourishes.emplace_back().Sr = Viz::Make(_root, sprite, spec.from, spec.order, color, "flourish");
    f = &_flourishes.back();
  }
  plat::SpriteRenderer* sr = f->Sr.Get();
  sr->sprite = sprite;
  sr->sortingOrder = spec.order;
  sr->color = color;
  // Written on every use, or a reused sprite would keep the clip of its last picture.
  sr->clip = spec.onCounter ? std::optional<Rect>(GameConfig::Counter) : std::nullopt;
  // Age starts at minus the delay, so a delay of 0.2 begins at -0.2 with the node off;
  // TickFlourishes switches it on once Age reaches zero.
  sr->GetNode()->SetActive(spec.delay <= 0);
  sr->GetNode()->SetWorldPosition({pos.x, pos.y, 0});
  sr->GetNode()->SetWorldRotation(spec.angle);
  Viz::SetSize(sr, spec.from);
  *f = {f->Sr, spec.from, spec.to, pos, spec.drift, spec.spin, -spec.delay, spec.life, spec.hold, color.a, true};
}

// Expects points of zero or more, since each character becomes a picture index by subtracting '0'.
// Index 10 is the plus sign.
void Effects::ShowPoints(Vec2 pos, int points, Color color) {
  const auto& glyphs = Art::Glyphs();
  if (glyphs.size() < 11) return;
  const std::string digits = std::to_string(points);
  const size_t count = digits.size() + 1;
  constexpr Vec2 Glyph{15, 20};
  const float rise = Settings::Current().reducedMotion ? 16.0f : 40.0f;
  // Centres the row on pos.x with a step of 0.8 x 15 = 12: "+25" has three glyphs, at -12, 0 and
  // +12.
  float x = pos.x - 0.4f * Glyph.x * float(count - 1);
  for (size_t k = 0; k < count; ++k) {
    const size_t i = k == 0 ? 10 : size_t(digits[k - 1] - '0');
    Flourish(glyphs[i], {x, pos.y}, color, {Glyph, Glyph, {0, rise}, 0.9f, 0.5f, 0, 0, 0, 78});
    x += Glyph.x * 0.8f;
  }
}

void Effects::TickFlourishes(float dt) {
  for (auto& f : _flourishes) {
    if (!f.Alive) continue;
    plat::SpriteRenderer* sr = f.Sr.Get();
    f.Age += dt;
    if (!sr || f.Age >= f.Life) {
      f.Alive = false;
      if (sr) sr->GetNode()->SetActive(false);
      continue;
    }
    if (f.Age < 0) continue;
    const float u = plat::Clamp01(f.Age / std::max(f.Life, 0.001f));
    // Fast at first, then slowing: halfway through its life the picture has covered 0.75 of its
    // way.
    const float ease = 1 - (1 - u) * (1 - u);
    plat::Node* n = sr->GetNode();
    n->SetActive(true);
    n->SetWorldPosition({f.Pos.x + f.Drift.x * ease, f.Pos.y + f.Drift.y * ease, 0});
    Viz::SetSize(sr, f.From + (f.To - f.From) * ease);
    // Added in slices of dt / Life because the starting angle is not stored; over a whole life
    // they sum to about Spin.
    if (f.Spin != 0) n->SetLocalRotation(n->LocalRotation() + f.Spin * dt / std::max(f.Life, 0.001f));
    // With Hold 0.4, strength is 1 until u = 0.4, then 0.5 at u = 0.7 and 0 at the end. The floor
    // avoids dividing by zero when Hold is 1.
    const float fade = u < f.Hold ? 1.0f : 1 - (u - f.Hold) / std::max(1 - f.Hold, 0.001f);
    sr->color.a = f.Alpha * fade;
  }
}

void Effects::UpdateEffects(float dt) {
  TickFlourishes(dt);
  for (auto& c : _crumbs) {
    if (!c.Alive) continue;
    c.Life -= dt;
    auto* sr = c.Sr.Get();
    if (c.Life <= 0) {
      c.Alive = false;
      if (sr) sr->GetNode()->SetActive(false);
      continue;
    }
    // Drag takes 5% of the speed at dt = 0.02. The cap makes a frame longer than 0.4 s stop the
    // crumb instead of throwing it backwards.
    c.Vel = c.Vel * (1 - std::min(1.0f, 2.5f * dt));
    if (!sr) continue;
    plat::Node* n = sr->GetNode();
    Vec3 p = n->WorldPosition();
    n->SetWorldPosition({p.x + c.Vel.x * dt, p.y + c.Vel.y * dt, p.z});
    sr->color.a = plat::Clamp01(c.Life / std::max(c.MaxLife, 0.001f));
  }
  if (!_cam || !_cam->GetNode()) return;
  plat::Node* camNode = _cam->GetNode();
  if (_shake > 0.01f) {
    _shake = std::max(0.0f, _shake - 18 * dt);
    constexpr float r = GameConfig::ShakeReach;
    float ox = Random::Range(-r, r) * _shake;
    float oy = Random::Range(-r, r) * _shake;
    camNode->SetLocalPosition({_camBase.x + ox, _camBase.y + oy, _camBase.z});
  } else if (_shake != 0) {
    // Snaps the last trace of shake to rest once, after which the camera is left alone. A step
    // that lands on exactly zero needs no snap, as its offsets are zero too.
    _shake = 0;
    camNode->SetLocalPosition(_camBase);
  }
}
