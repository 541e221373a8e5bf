// Reads the frame back at the end of the next frame, as the capture tool does.
#pragma once

#include <vector>

#include "platform/render/readback.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace mf_test {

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

}  // namespace mf_test
