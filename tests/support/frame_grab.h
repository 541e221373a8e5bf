// Runs one frame and keeps what it drew, read back before it is presented.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/app.h"
#include "platform/render/readback.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace mf_test {

struct Frame {
  std::vector<plat::Rgba8> pixels;
  int w = 0, h = 0;
  bool ok = false;

  const plat::Rgba8& At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
  // Every channel within tol of (r, g, b).
  bool Near(int x, int y, int r, int g, int b, int tol) const {
    const plat::Rgba8& p = At(x, y);
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
  }
  // The largest channel difference from the same pixel of another frame.
  int Diff(const Frame& o, int x, int y) const {
    const plat::Rgba8 &a = At(x, y), &b = o.At(x, y);
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }
};

inline Frame GrabFrame(plat::App& app, float dt = 1.0f / 60) {
  struct Grab : plat::Behaviour {
    plat::Routine Run(Frame* out) {
      co_await plat::EndOfFrame();
      out->ok = plat::Screen::ReadPixels(out->pixels, out->w, out->h);
      GetNode()->Destroy();
    }
  };
  Frame f;
  auto* g = plat::NewNode("grab")->AddComponent<Grab>();
  g->StartRoutine(g->Run(&f));
  app.Frame(dt);
  return f;
}

}  // namespace mf_test
