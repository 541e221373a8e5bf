#include "platform/pool.h"

#include <mutex>
#include <new>

namespace plat {
namespace {

constexpr std::size_t Granule = 16;   // class k holds blocks of (k + 1) * Granule bytes
constexpr std::size_t Classes = 128;  // up to 2 KB; larger blocks go straight to the heap

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex mutex;  // scenes live on the main thread, but nothing here may assume it
  FreeBlock* heads[Classes] = {};
};

// Never destroyed: objects in statics are freed after every other static has gone.
Lists& L() {
  static Lists* lists = new Lists;
  return *lists;
}

// Under AddressSanitizer every block goes to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Recycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Recycle = false;
#else
constexpr bool Recycle = true;
#endif
#else
constexpr bool Recycle = true;
#endif

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / Granule; }

}  // namespace

void* Pool::Allocate(std::size_t bytes) {
  const std::size_t k = ClassOf(bytes);
  if (!Recycle || k >= Classes) return ::operator new(bytes);
  Lists& l = L();
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (FreeBlock* b = l.heads[k]) {
      l.heads[k] = b->next;
      return b;
    }
  }
  return ::operator new((k + 1) * Granule);
}

void Pool::Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const std::size_t k = ClassOf(bytes);
  if (!Recycle || k >= Classes) {
    ::operator delete(block);
    return;
  }
  Lists& l = L();
  std::lock_guard<std::mutex> lock(l.mutex);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = l.heads[k];
  l.heads[k] = b;
}

}  // namespace plat
