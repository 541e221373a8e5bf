// Desktop conveniences through real SDL events: the fullscreen keys, the resting pointer and
// gamepads that come and go.
#include <SDL.h>

#include "actors/player_roach.h"
#include "support/game_fixture.h"

using plat::Input;
using plat::PadButton;

namespace {

// Drives the app with hand-made SDL events and virtual controllers, then checks the window, the
// pointer and the game's state. Events pushed by the fixture wait in SDL's queue until Frames runs
// the app, so checks follow a frame. AltEnter and Tap build gestures from single key events, while
// pads skip that path and change state inside SDL through VirtualPad.
class DesktopTest : public mf_test::GameTest {
 protected:
  // The fullscreen test ends with the window still fullscreen, so it is put back here.
  void TearDown() override {
    app->SetFullscreen(false);
    GameTest::TearDown();
  }
  // Takes a copy so the app's window ID can be stamped on it. SDL_PushEvent returns 1 only when
  // the event was queued; a failed ASSERT leaves this method, not the calling test.
  void Push(SDL_Event e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = SDL_GetWindowID(app->Window());
    if (e.type == SDL_MOUSEMOTION) e.motion.windowID = SDL_GetWindowID(app->Window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    Push(e);
  }
  // The Enter events carry the Alt modifier themselves; the last release carries none, as Alt is
  // up by then.
  void AltEnter(SDL_Scancode enter = SDL_SCANCODE_RETURN) {
    Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    Key(enter, true, KMOD_LALT);
    Key(enter, false, KMOD_LALT);
    Key(SDL_SCANCODE_LALT, false);
  }
  void Tap(SDL_Scancode sc) {
    Key(sc, true);
    Key(sc, false);
  }
  void MoveMouse() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    e.motion.xrel = 3;
    Push(e);
  }
  static bool PointerShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

// A pad SDL handles like a plugged-in controller: buttons and axes in SDL's controller order.
class VirtualPad {
 public:
  // Attaching gives a device index, or a negative number on failure. _joy then stays null, which
  // Plugged reports, so tests check that before touching buttons or axes.
  VirtualPad() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) _joy = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return _joy != nullptr; }
  void Hold(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(_joy, b, down); }
  // Maps -1..1 to -32767..32767; a larger x would not fit the 16-bit axis value.
  void StickX(float x) { SDL_JoystickSetVirtualAxis(_joy, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767)); }
  // The instance ID is read before the handle closes, because detaching needs a device index and
  // indexes shift as pads come and go. The loop finds the index that now has this ID. Clearing
  // _joy makes the destructor's later call do nothing.
  void Unplug() {
    if (!_joy) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(_joy);
    SDL_JoystickClose(_joy);
    _joy = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }

 private:
  SDL_Joystick* _joy = nullptr;
};

TEST_F(DesktopTest, FullscreenKeysToggleAndNeverReachTheGame) {
  game->StartLevel(1);
  Frames(20);  // the briefing now takes a confirm
  ASSERT_EQ(game->Status(), GameStatus::Briefing);

  AltEnter();
  Frames(1);
  EXPECT_TRUE(app->IsFullscreen());
  EXPECT_EQ(game->Status(), GameStatus::Briefing) << "Alt+Enter confirmed the briefing";
  AltEnter(SDL_SCANCODE_KP_ENTER);
  Frames(1);
  EXPECT_FALSE(app->IsFullscreen());
  Tap(SDL_SCANCODE_F11);
  Frames(1);
  EXPECT_TRUE(app->IsFullscreen());
  Tap(SDL_SCANCODE_F11);
  Frames(1);
  EXPECT_FALSE(app->IsFullscreen());
  EXPECT_EQ(game->Status(), GameStatus::Briefing);

  // A held F11 repeats: one toggle only.
  Key(SDL_SCANCODE_F11, true);
  // Key leaves repeat at 0, so the held-key events are built by hand. Three downs and one up must
  // switch once, from windowed to fullscreen.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.scancode = SDL_SCANCODE_F11;
  Push(repeat);
  Push(repeat);
  Key(SDL_SCANCODE_F11, false);
  Frames(1);
  EXPECT_TRUE(app->IsFullscreen());

  Tap(SDL_SCANCODE_RETURN);  // a plain Enter still confirms
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_TRUE(app->IsFullscreen());
}

TEST_F(DesktopTest, PointerHidesInPlayAfterASecondWithoutMovement) {
  Frames(90);
  EXPECT_TRUE(PointerShown()) << "hidden on the start screen";
  game->SetInvulnerable(true);
  MoveMouse();
  StartPlaying();
  // A frame is a sixtieth of a second: 50 take about 0.83 s, and the 12 below bring it to 62,
  // about 1.03 s.
  Frames(50);
  EXPECT_TRUE(PointerShown()) << "hidden before a second";
  Frames(12);
  ASSERT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_FALSE(PointerShown());
  MoveMouse();
  Frames(1);
  EXPECT_TRUE(PointerShown()) << "moving the mouse brings it back";
  Frames(61);
  EXPECT_FALSE(PointerShown());

  game->TogglePause();
  Frames(1);
  EXPECT_TRUE(PointerShown()) << "the pause menu needs the pointer";
  game->TogglePause();
  Frames(1);
  EXPECT_FALSE(PointerShown()) << "still resting: back to play hides it at once";
  game->GoToMenu();
  Frames(1);
  EXPECT_TRUE(PointerShown());
}

TEST_F(DesktopTest, UnpluggedPadLetsGoOfWhatItHeldAndANewOneWorksMidPlay) {
  // SDL drops pad input while no window has the focus, and the hidden test window never does.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  StartPlaying();
  game->SetInvulnerable(true);
  VirtualPad first, second;
  ASSERT_TRUE(first.Plugged() && second.Plugged()) << SDL_GetError();
  Frames(1);
  ASSERT_TRUE(Input::GamepadPresent());
  first.StickX(1);
  first.Hold(SDL_CONTROLLER_BUTTON_Y, true);
  // Both pads hold the same button, so losing the first must not release it for the second.
  second.Hold(SDL_CONTROLLER_BUTTON_Y, true);
  Frames(2);
  EXPECT_GT(game->Player->Velocity.x, 100);
  EXPECT_TRUE(Input::GetButton(PadButton::North));

  first.Unplug();
  Frames(1);
  EXPECT_EQ(game->Player->Velocity, (Vec2{0, 0})) << "the roach kept running on an unplugged stick";
  EXPECT_TRUE(Input::GetButton(PadButton::North)) << "the other pad still holds it";
  second.Unplug();
  Frames(1);
  EXPECT_FALSE(Input::GetButton(PadButton::North));
  EXPECT_FALSE(Input::GamepadPresent());

  VirtualPad third;
  ASSERT_TRUE(third.Plugged()) << SDL_GetError();
  Frames(1);
  third.StickX(-1);
  third.Hold(SDL_CONTROLLER_BUTTON_START, true);
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::Paused) << "a pad plugged in mid-play is heard";
  // Start must come up before it can count as a new press. The stick stays held left throughout,
  // so the roach runs left again once play resumes.
  third.Hold(SDL_CONTROLLER_BUTTON_START, false);
  Frames(1);
  third.Hold(SDL_CONTROLLER_BUTTON_START, true);
  Frames(2);
  ASSERT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_LT(game->Player->Velocity.x, -100);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
