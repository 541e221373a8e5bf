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
  keys[size_t(a)] = k;
  return std::nullopt;
}

std::optional<Action> KeyBindings::BindPad(Action a, plat::PadButton b) {
  const std::optional<Action> owner = PadOwner(b);
  if (owner && *owner != a) return owner;
  if (pads[size_t(a)]) pads[size_t(a)] = b;  // the stick's actions take no button
  return std::nullopt;
}
