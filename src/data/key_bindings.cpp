/*
 * Finds which action owns a key or button and refuses a rebinding that would give one input to two
 * actions. Each Bind method asks its Owner lookup before it writes.
 */
#include "data/key_bindings.h"

std::optional<Action> KeyBindings::KeyOwner(plat::Key k) const {
  for (int i = 0; i < ActionCount; ++i)
    if (keys[size_t(i)] == k || Fixed(Action(i)) == k) return Action(i);
  return std::nullopt;
}

std::optional<Action> KeyBindings::PadOwner(plat::PadButton b) const {
  for (int i = 0; i < ActionCount; ++i)
    if (pads[size_t(i)] == b) return Action(i);
  return std::nullopt;
}

std::optional<Action> KeyBindings::BindKey(Action a, plat::Key k) {
  const std::optional<Action> owner = KeyOwner(k);
  if (owner && *owner != a) return owner;
  // An action may also take its own fixed key, as the owner found is then the action itself.
  keys[size_t(a)] = k;
  return std::nullopt;
}

std::optional<Action> KeyBindings::BindPad(Action a, plat::PadButton b) {
  const std::optional<Action> owner = PadOwner(b);
  if (owner && *owner != a) return owner;
  if (pads[size_t(a)]) pads[size_t(a)] = b;  // the stick's actions take no button
  return std::nullopt;
}

bool KeyBindings::Consistent() const {
  for (int i = 0; i < ActionCount; ++i)
    for (int j = i + 1; j < ActionCount; ++j) {
      const plat::Key a = keys[size_t(i)], b = keys[size_t(j)];
      if (a == b || a == Fixed(Action(j)) || b == Fixed(Action(i))) return false;
      // Two empty slots compare equal, so stick actions must be skipped first.
      if (pads[size_t(i)] && pads[size_t(i)] == pads[size_t(j)]) return false;
    }
  return true;
}
