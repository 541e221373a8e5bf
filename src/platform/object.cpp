/*
 * Maps a slot and generation to a live object through one shared table: construction claims a
 * freed slot or appends one, and destruction empties it and queues it for reuse.
 */
#include "platform/object.h"

#include <vector>

namespace plat {
namespace {
struct SlotEntry {
  Object* obj = nullptr;
  uint32_t generation = 0;
};
struct Registry {
  std::vector<SlotEntry> slots;
  std::vector<uint32_t> free;
  uint32_t live = 0;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

Object::Object() {
  Registry& r = R();
  if (r.free.empty()) {
    _slot = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back({});
  } else {
    _slot = r.free.back();
    r.free.pop_back();
  }
  SlotEntry& s = r.slots[_slot];
  // Incremented before use, so a new slot starts at 1 and 0 stays free for empty handles. On reuse
  // 1 becomes 2, and handles holding 1 stop matching.
  _generation = ++s.generation;
  s.obj = this;
  ++r.live;
}

Object::~Object() {
  Registry& r = R();
  r.slots[_slot].obj = nullptr;
  r.free.push_back(_slot);
  --r.live;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  Registry& r = R();
  if (slot >= r.slots.size()) return nullptr;
  const SlotEntry& s = r.slots[slot];
  return s.generation == generation ? s.obj : nullptr;
}

}  // namespace plat
