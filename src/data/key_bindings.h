// Which key and which gamepad button does what in play. Each action has one key the player may
// change and a second one that stays (the arrows, J, K, P), so a bad choice never locks anyone out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/input.h"

enum class Action : int32_t { Up, Down, Left, Right, Dash, Decoy, Pause, Count };

constexpr int ActionCount = int(Action::Count);

struct KeyBindings {
  std::array<plat::Key, ActionCount> keys = Defaults().keys;
  // Moving on a gamepad is the stick's: only the skills and the pause have a button.
  std::array<std::optional<plat::PadButton>, ActionCount> pads = Defaults().pads;

  struct Table {
    std::array<plat::Key, ActionCount> keys;
    std::array<std::optional<plat::PadButton>, ActionCount> pads;
  };
  static constexpr Table Defaults() {
    using plat::Key;
    using plat::PadButton;
    return {
        {Key::W, Key::S, Key::A, Key::D, Key::Space, Key::E, Key::Escape},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, PadButton::South, PadButton::West, PadButton::Start}};
  }
  static constexpr plat::Key Fixed(Action a) {
    using plat::Key;
    constexpr std::array<Key, ActionCount> fixed{Key::Up, Key::Down, Key::Left, Key::Right, Key::J, Key::K, Key::P};
    return fixed[size_t(a)];
  }

  plat::Key KeyOf(Action a) const { return keys[size_t(a)]; }
  std::optional<plat::PadButton> PadOf(Action a) const { return pads[size_t(a)]; }
  // The action that answers to this key or button (its own or its fixed one), if any.
  std::optional<Action> KeyOwner(plat::Key k) const;
  std::optional<Action> PadOwner(plat::PadButton b) const;
  // Gives `a` this key or button, unless another action has it: then nothing changes and that
  // action is returned.
  std::optional<Action> BindKey(Action a, plat::Key k);
  std::optional<Action> BindPad(Action a, plat::PadButton b);
  // No key or button answers to two actions (fixed keys included).
  bool Consistent() const;

  bool operator==(const KeyBindings&) const = default;
};
