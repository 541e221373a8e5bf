#include "actors/effects.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "platform/random.h"
#include "visuals/viz.h"

using plat::Random;

void Effects::Init(plat::Node* root, plat::Camera* cam) {
  _root = root;
  _cam = cam;
  _camBase = cam && cam->GetNode() ? cam->GetNode()->LocalPosition() : Vec3{};
  _crumbs.reserve(CrumbsReserved);
}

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

void Effects::UpdateEffects(float dt) {
  for (auto& c : _crumbs) {
    if (!c.Alive) continue;
    c.Life -= dt;
    auto* sr = c.Sr.Get();
    if (c.Life <= 0) {
      c.Alive = false;
      if (sr) sr->GetNode()->SetActive(false);
      continue;
    }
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
    _shake = 0;
    camNode->SetLocalPosition(_camBase);
  }
}
