/*
 * Turns SDL events and injected input into per-frame state that the rest of the program polls.
 * Events arrive through HandleEvent, which updates the held state and records a press the moment
 * something goes from up to down. Those presses and the focus-loss flag last until EndFrame clears
 * them, so it has to run after the frame's readers and before the next batch of events. Pad
 * buttons are tracked per source and merged into one combined state. Everything lives in one State
 * object fetched from the active Services.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/host.h"
#include "platform/services.h"

namespace plat {
namespace {

constexpr size_t KeyCount = static_cast<size_t>(Key::Count);
constexpr size_t PadCount = static_cast<size_t>(PadButton::Count);

using PadButtons = std::array<bool, PadCount>;

// Owns nothing by itself: the vector copies and moves these freely, so the controller is closed
// explicitly, in RemovePad or when State is destroyed.
struct Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  PadButtons held{};
};

struct State {
  std::array<bool, KeyCount> held{}, down{};
  PadButtons padHeld{}, padDown{};  // every pad together, injection included
  PadButtons injectedHeld{};
  std::vector<Pad> pads;
  bool injectedPad = false;
  Vec2 injectedStick{};
  bool keyboard = true;
  bool focusLost = false;
  // Why the window may be away; with no window events at all (headless) it never is.
  bool unfocused = false, minimized = false, hidden = false, background = false;
  ~State() {
    for (Pad& p : pads) SDL_GameControllerClose(p.controller);
  }
};
State& G() { return Services::Active().Get<State>(); }

int KeyIndex(SDL_Scancode sc) {
  // Letters map by offset, A to 0 and Z to 25, so Key must begin with the letters in alphabetical
  // order.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return sc - SDL_SCANCODE_A;
  switch (sc) {
    case SDL_SCANCODE_LEFT: return static_cast<int>(Key::Left);
    case SDL_SCANCODE_RIGHT: return static_cast<int>(Key::Right);
    case SDL_SCANCODE_UP: return static_cast<int>(Key::Up);
    case SDL_SCANCODE_DOWN: return static_cast<int>(Key::Down);
    case SDL_SCANCODE_SPACE: return static_cast<int>(Key::Space);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return static_cast<int>(Key::Enter);
    case SDL_SCANCODE_ESCAPE: return static_cast<int>(Key::Escape);
    case SDL_SCANCODE_TAB: return static_cast<int>(Key::Tab);
    case SDL_SCANCODE_BACKSPACE: return static_cast<int>(Key::Backspace);
    case SDL_SCANCODE_F11: return static_cast<int>(Key::F11);
    case SDL_SCANCODE_LALT: return static_cast<int>(Key::LeftAlt);
    case SDL_SCANCODE_RALT: return static_cast<int>(Key::RightAlt);
    case SDL_SCANCODE_LSHIFT: return static_cast<int>(Key::LeftShift);
    case SDL_SCANCODE_RSHIFT: return static_cast<int>(Key::RightShift);
    default: return -1;
  }
}

int PadIndex(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::South);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::East);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::West);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadButton::North);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::Start);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadButton::Back);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::DpadRight);
    default: return -1;
  }
}

void SetKey(int i, bool isDown) {
  if (i < 0) return;
  // Only a change from up to down counts as a press. A release leaves the press recorded, so a tap
  // that starts and ends between two EndFrame calls is still seen by GetKeyDown.
  if (isDown && !G().held[i]) G().down[i] = true;
  G().held[i] = isDown;
}

// Each pad keeps its own buttons, so unplugging one cannot release what another still holds.
bool AnyHolds(size_t i) {
  if (G().injectedHeld[i]) return true;
  for (const Pad& p : G().pads)
    if (p.held[i]) return true;
  return false;
}

// Recomputes the merged state from all sources after one of them changed. If one pad holds South
// and a second presses it too, no new press is recorded, and South stays held until both let go.
void RefreshButton(size_t i) {
  bool held = AnyHolds(i);
  if (held && !G().padHeld[i]) G().padDown[i] = true;
  G().padHeld[i] = held;
}

void SetButton(PadButtons& source, int i, bool isDown) {
  if (i < 0) return;
  source[i] = isDown;
  RefreshButton(static_cast<size_t>(i));
}

void SetPadButton(SDL_JoystickID id, int i, bool isDown) {
  // Events from a pad that isn't in the list match nothing and are dropped.
  for (Pad& p : G().pads)
    if (p.id == id) return SetButton(p.held, i, isDown);
}

float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  // SDL's range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
  return Clamp(SDL_GameControllerGetAxis(c, a) / 32767.0f, -1.0f, 1.0f);
}

void AddPad(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (const Pad& p : G().pads)
    if (p.id == id) {
      // SDL counts opens of the same controller, so this gives back only the extra reference; the
      // listed pad stays open.
      SDL_GameControllerClose(c);
      return;
    }  // already open
  G().pads.push_back({c, id, {}});
}

void RemovePad(SDL_JoystickID id) {
  std::erase_if(G().pads, [id](const Pad& p) {
    if (p.id != id) return false;
    SDL_GameControllerClose(p.controller);
    return true;
  });
  // An unplugged pad must not leave a button held.
  for (size_t i = 0; i < PadCount; ++i) RefreshButton(i);
}

}  // namespace

bool Input::GetKey(Key k) { return G().held[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(Key k) { return G().down[static_cast<size_t>(k)]; }
bool Input::KeyboardPresent() { return G().keyboard; }
bool Input::GamepadPresent() { return G().injectedPad || !G().pads.empty(); }

Vec2 Input::LeftStick() {
  // An injected pad hides the real ones for the stick, while buttons from both are merged.
  if (G().injectedPad) return G().injectedStick;
  if (G().pads.empty()) return {};
  SDL_GameController* c = G().pads.front().controller;
  // SDL's vertical axis grows downwards; the minus makes up positive.
  return {Axis(c, SDL_CONTROLLER_AXIS_LEFTX), -Axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
}

bool Input::GetButton(PadButton b) { return G().padHeld[static_cast<size_t>(b)]; }
bool Input::GetButtonDown(PadButton b) { return G().padDown[static_cast<size_t>(b)]; }

bool Input::FocusLost() { return G().focusLost; }
// The causes are kept apart because they can overlap: a window that is restored but still
// unfocused has not got its focus back.
bool Input::HasFocus() { return !G().unfocused && !G().minimized && !G().hidden && !G().background; }

bool Input::IsMobilePlatform() { return Host::TouchFirst(); }

void Input::EndFrame() {
  G().down.fill(false);
  G().padDown.fill(false);
  G().focusLost = false;
}

namespace {
// This frame's focus loss, with everything let go.
void LoseFocus() {
  G().focusLost = true;
  Input::ReleaseAll();  // nothing stays held while another window has the keys
}
}  // namespace

void Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // A key still physically down after ReleaseAll keeps sending repeats; counting them would
      // hold it again and record a press nobody made.
      if (!e.key.repeat) SetKey(KeyIndex(e.key.keysym.scancode), true);
      break;
    case SDL_KEYUP: SetKey(KeyIndex(e.key.keysym.scancode), false); break;
    // SDL passes a device index when a pad is added but an instance id when it is removed, so the
    // two values can't be swapped.
    case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: SetPadButton(e.cbutton.which, PadIndex(e.cbutton.button), true); break;
    case SDL_CONTROLLERBUTTONUP: SetPadButton(e.cbutton.which, PadIndex(e.cbutton.button), false); break;
    case SDL_APP_WILLENTERBACKGROUND:
      G().background = true;
      LoseFocus();
      break;
    case SDL_APP_DIDENTERFOREGROUND: G().background = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          G().unfocused = true;
          LoseFocus();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: G().unfocused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
          G().minimized = true;
          LoseFocus();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: G().minimized = false; break;
        case SDL_WINDOWEVENT_HIDDEN:
          G().hidden = true;
          LoseFocus();
          break;  // all a browser tab sends
        case SDL_WINDOWEVENT_SHOWN: G().hidden = false; break;
        default: break;
      }
      break;
    default: break;
  }
}

// Clears each source as well as the merged state; otherwise the next RefreshButton would find the
// button still held and record a fresh press. Presses already recorded this frame stay until
// EndFrame, and the injected stick keeps its value.
void Input::ReleaseAll() {
  for (size_t i = 0; i < KeyCount; ++i) SetKey(static_cast<int>(i), false);
  for (Pad& p : G().pads) p.held.fill(false);
  G().injectedHeld.fill(false);
  G().padHeld.fill(false);
}

void Input::InjectKey(Key k, bool down) { SetKey(static_cast<int>(k), down); }
void Input::InjectGamepad(bool connected) {
  G().injectedPad = connected;
  // Disconnecting drops the stick and the injected buttons, then refreshes so that a button held
  // only by injection is released while one held on a real pad stays.
  if (connected) return;
  G().injectedStick = {};
  G().injectedHeld.fill(false);
  for (size_t i = 0; i < PadCount; ++i) RefreshButton(i);
}
void Input::InjectStick(Vec2 v) { G().injectedStick = v; }
void Input::InjectButton(PadButton b, bool down) { SetButton(G().injectedHeld, static_cast<int>(b), down); }
void Input::SetKeyboardPresent(bool present) { G().keyboard = present; }
// Shares the flag with the real window events, so either a real focus gain or InjectFocusGained
// ends it.
void Input::InjectFocusLost() {
  G().unfocused = true;
  LoseFocus();
}
void Input::InjectFocusGained() { G().unfocused = false; }

}  // namespace plat
