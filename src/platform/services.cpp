#include "platform/services.h"

namespace plat {
namespace {
Services* g_active = nullptr;
}  // namespace

Services::Services() : _previous(g_active) {
  _slots.reserve(16);
  g_active = this;
}

// Latest made, first gone: a module's state may still lean on one made before it.
Services::~Services() {
  while (!_slots.empty()) _slots.pop_back();
  if (g_active == this) g_active = _previous;
}

Services& Services::Active() {
  if (g_active) return *g_active;
  // Never destroyed: code that runs while the program exits may still ask.
  static Services* process = [] {
    auto* s = new Services();
    g_active = nullptr;  // the fallback never shadows an app's
    return s;
  }();
  return *process;
}

}  // namespace plat
