// Recycled storage for scene objects: nodes, components, their child and component lists and
// routine frames are made and freed all through play (ghosts, after-images). A freed block waits
// in a free list of its size class for the next object of that size, so steady frames reach
// the heap only while the lists first fill. Storage is never returned to the heap.
#pragma once

#include <cstddef>

namespace plat {

struct Pool {
  // A block of at least `bytes`, aligned for any scalar type.
  static void* Allocate(std::size_t bytes);
  // Gives back a block from Allocate of the same size.
  static void Free(void* block, std::size_t bytes) noexcept;
};

// An allocator for containers whose storage should come from the pool.
template <typename T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t n) { return static_cast<T*>(Pool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Pool::Free(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace plat
