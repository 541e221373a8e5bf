// Reading back what a frame drew, before it is presented, as the capture tool does.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/app.h"
#include "platform/render/readback.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace mf_test {

// Reads the frame back at the end of the next frame.
class Grabber : public plat::Behaviour {
 public:
  plat::Routine Grab() {
    co_await plat::EndOfFrame();
    ok = plat::Screen::ReadPixels(pixels, w, h);
  }
  plat::Rgba8 At(int x, int y) const { return pixels[size_t(y) * w + x]; }
  std::vector<plat::Rgba8> pixels;
  int w = 0, h = 0;
  bool ok = false;
};

// One frame's pixels, kept.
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

// Runs one frame of dt seconds and returns what it drew.
inline Frame GrabFrame(plat::App& app, float dt = 1.0f / 60) {
  auto* g = plat::NewNode("grab")->AddComponent<Grabber>();
  g->StartRoutine(g->Grab());
  app.Frame(dt);
  Frame f{std::move(g->pixels), g->w, g->h, g->ok};
  g->GetNode()->Destroy();
  return f;
}

}  // namespace mf_test
