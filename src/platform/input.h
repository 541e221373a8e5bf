// Keyboard, game controllers and the platform kind. Fed from SDL events by the app;
// tests can inject the same state.
#pragma once

#include <cstdint>

#include "platform/math.h"

union SDL_Event;

namespace plat {

enum class Key : uint8_t {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Left,
  Right,
  Up,
  Down,
  Space,
  Enter,
  Escape,
  Tab,
  Backspace,
  F11,
  LeftAlt,
  RightAlt,
  LeftShift,
  RightShift,
  Count
};

enum class PadButton : uint8_t { South, East, West, North, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

struct Input {
  static bool GetKey(Key k);      // held now
  static bool GetKeyDown(Key k);  // went down this frame (auto-repeat never counts)
  static bool KeyboardPresent();
  static bool GamepadPresent();
  static Vec2 LeftStick();  // y up, each axis in -1..1
  static bool GetButton(PadButton b);
  static bool GetButtonDown(PadButton b);
  static bool IsMobilePlatform();
  static bool FocusLost();  // the window lost focus (or the app went to the background) this frame
  static bool HasFocus();   // the window has the keys and is on screen (not minimised, hidden or in the background)

  // Called by the app: feed this frame's events; after the frame, clear its edges.
  static void HandleEvent(const SDL_Event& e);
  static void EndFrame();
  static void ReleaseAll();  // focus loss: nothing stays held

  // Test injection through the same state the events drive.
  static void InjectKey(Key k, bool down);
  static void InjectGamepad(bool connected);
  static void InjectStick(Vec2 v);
  static void InjectButton(PadButton b, bool down);
  static void InjectFocusLost();  // until InjectFocusGained
  static void InjectFocusGained();
  static void SetKeyboardPresent(bool present);
};

}  // namespace plat
