#include "game/command_reader.h"

#include <cmath>

#include "data/settings.h"
#include "platform/input.h"

namespace {
using plat::Input;
using plat::Key;
using plat::PadButton;

constexpr float StickDeadZone = 0.06f;  // squared length below which the stick counts as centred
constexpr float StickPush = 0.5f;       // the stick steps the focus beyond this
constexpr float StickRelease = 0.3f;    // and must come back inside this before the next step

// The action's key, its fixed second key, or its gamepad button: held now, or down this frame.
bool Held(const KeyBindings& b, Action a) { return Input::GetKey(b.KeyOf(a)) || Input::GetKey(KeyBindings::Fixed(a)); }
bool Pressed(const KeyBindings& b, Action a) {
  const auto pad = b.PadOf(a);
  return Input::GetKeyDown(b.KeyOf(a)) || Input::GetKeyDown(KeyBindings::Fixed(a)) ||
         (pad && Input::GetButtonDown(*pad));
}
}  // namespace

PlayerCommand CommandReader::Read(const Touch& touch) {
  PlayerCommand c;
  Vec2 move = touch.Move;
  const KeyBindings& keys = Settings::Current().keys;
  if (Input::KeyboardPresent()) {
    if (Held(keys, Action::Left)) move.x -= 1;
    if (Held(keys, Action::Right)) move.x += 1;
    if (Held(keys, Action::Up)) move.y += 1;
    if (Held(keys, Action::Down)) move.y -= 1;
  }
  const Vec2 stick = Input::GamepadPresent() ? Input::LeftStick() : Vec2{};
  // The sum is cut to length 1 only when a gamepad is present, as it always was: a diagonal of
  // keys alone stays (1, 1), which the roach's step normalises, so its walk is what it was.
  if (Input::GamepadPresent()) {
    if (stick.SqrLength() > StickDeadZone) move += stick;
    if (move.SqrLength() > 1) move = move.Length() > 0.00001f ? move / move.Length() : Vec2{};
  }
  c.Move = move;
  c.Dash = touch.Dash || Pressed(keys, Action::Dash);
  c.Decoy = touch.Decoy || Pressed(keys, Action::Decoy);
  c.Pause = Pressed(keys, Action::Pause);
  c.Confirm = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) || Input::GetButtonDown(PadButton::South);

  // The menu focus: arrows and the d-pad step once per press, the stick once per push out from the
  // middle, Tab and Shift+Tab walk the buttons in order (Alt+Tab belongs to the desktop).
  if (Input::GetKeyDown(Key::Up) || Input::GetButtonDown(PadButton::DpadUp))
    c.Focus = FocusMove::Up;
  else if (Input::GetKeyDown(Key::Down) || Input::GetButtonDown(PadButton::DpadDown))
    c.Focus = FocusMove::Down;
  else if (Input::GetKeyDown(Key::Left) || Input::GetButtonDown(PadButton::DpadLeft))
    c.Focus = FocusMove::Left;
  else if (Input::GetKeyDown(Key::Right) || Input::GetButtonDown(PadButton::DpadRight))
    c.Focus = FocusMove::Right;
  const float pushed = std::max(std::fabs(stick.x), std::fabs(stick.y));
  if (_stickHeld && pushed < StickRelease) _stickHeld = false;
  if (!_stickHeld && pushed > StickPush && c.Focus == FocusMove::None) {
    _stickHeld = true;
    if (std::fabs(stick.x) > std::fabs(stick.y))
      c.Focus = stick.x > 0 ? FocusMove::Right : FocusMove::Left;
    else
      c.Focus = stick.y > 0 ? FocusMove::Up : FocusMove::Down;
  }
  const bool alt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);
  if (c.Focus == FocusMove::None && Input::GetKeyDown(Key::Tab) && !alt) {
    const bool back = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    c.Focus = back ? FocusMove::Previous : FocusMove::Next;
  }
  return c;
}
