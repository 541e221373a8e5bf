#include "platform/host.h"

#include <cstdlib>

namespace plat {

bool Host::HasDisplay() {
#ifdef _WIN32
  return true;  // a Windows desktop always has one, and no DISPLAY names it
#else
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
#endif
}

bool Host::TouchFirst() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return true;
#else
  return false;
#endif
}

bool Host::WindowIsPage() { return false; }
bool Host::KeepsFiles() { return true; }

void Host::Persist() {}                         // the replaced file is already on disk
bool Host::StoredElsewhere() { return false; }  // runs sharing a file merge it when they save
void Host::ShowState(const char*) {}
void Host::SetPageFullscreen(bool) {}
bool Host::PageIsFullscreen() { return false; }

bool Host::TakeFrameLoop(const std::function<void(float)>&) { return false; }

}  // namespace plat
