// What one run keeps between frames besides its scene: the devices' state, the clocks, the random
// source, the settings and the caches by name. Each module keeps its state here rather than in a
// static of its own, so a fresh run (every test gets one) starts from nothing without resets.
//
// The app owns one, made with it and made again with each fresh scene; before there is an app,
// a process-wide one serves.
#pragma once

#include <memory>
#include <vector>

namespace plat {

class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  static Services& Active();  // the newest live one, else the process-wide one

  // This run's T, made on first use. Frames after the first allocate nothing here.
  template <typename T>
  T& Get() {
    const void* key = &Tag<T>;
    for (const Slot& s : _slots)
      if (s.key == key) return *static_cast<T*>(s.state.get());
    T* made = new T();
    _slots.push_back({key, Owned(made, [](void* p) { delete static_cast<T*>(p); })});
    return *made;
  }

 private:
  template <typename T>
  static constexpr char Tag = 0;  // one address per state type
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Slot {
    const void* key;
    Owned state;
  };
  std::vector<Slot> _slots;
  Services* _previous = nullptr;
};

}  // namespace plat
