#include "platform/host.h"

#include <cstdlib>

namespace plat {

bool Host::HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

bool Host::TouchFirst() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return true;
#else
  return false;
#endif
}

bool Host::WindowIsPage() { return false; }

void Host::Persist() {}  // the renamed file is already on disk

bool Host::TakeFrameLoop(std::function<void(float)>) { return false; }

}  // namespace plat
