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

// A replacement operator new may not be inline: hence one including file per binary.
// NOLINTBEGIN(misc-definitions-in-headers)
void* operator new(std::size_t n) {
  mf_bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC inlines these into delete expressions and then takes the free() for a mismatch with new,
// though this very file makes new call malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
// NOLINTEND(misc-definitions-in-headers)
