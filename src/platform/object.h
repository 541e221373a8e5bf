// Base of scene objects, with generation-checked handles so that a holder can tell
// whether the object it refers to still exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/pool.h"

namespace plat {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // Nodes and components come and go all through play: their storage is recycled.
  // NOLINTNEXTLINE(misc-new-delete-overloads): the sized delete below is its pair
  static void* operator new(std::size_t bytes) { return Pool::Allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { Pool::Free(p, bytes); }
  uint32_t Slot() const { return _slot; }
  uint32_t Generation() const { return _generation; }
  // Resolves a slot and generation to the live object, or nullptr.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 private:
  uint32_t _slot;
  uint32_t _generation;
};

// Weak reference: Get() is nullptr once the object is gone, even if its memory was reused.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(const T* obj) {  // NOLINT: implicit on purpose, like a pointer
    if (obj) {
      _slot = obj->Slot();
      _generation = obj->Generation();
    }
  }
  T* Get() const {
    if (_generation == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(_slot, _generation));
  }
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  T* operator->() const { return Get(); }
  bool operator==(const Handle&) const = default;

 private:
  uint32_t _slot = 0;
  uint32_t _generation = 0;  // 0 never names a live object
};

}  // namespace plat
