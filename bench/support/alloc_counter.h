// Counts C++ heap allocations in a benchmark binary. Include it from exactly one file of the
// binary: it replaces the global operator new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace mf_bench {
inline std::atomic<long long> g_allocs{0};
inline long long Allocations() { return g_allocs.load(std::memory_order_relaxed); }
}  // namespace mf_bench

void* operator new(std::size_t n) {
  mf_bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
