// The frame's command, read from keys, gamepad and touch: what each device gives, and the menu
// focus stepping once per press or stick push.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/command_reader.h"
#include "platform/input.h"
#include "platform/services.h"

using plat::Input;
using plat::Key;
using plat::PadButton;

namespace {
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshRun(); }
  // Devices as a new run finds them: nothing held, a keyboard present.
  void FreshRun() {
    run.reset();  // first: the new one must not stack on a dead one
    run = std::make_unique<plat::Services>();
    Input::SetKeyboardPresent(true);
  }
  // One frame: the devices as set, read once, then the frame's edges cleared.
  PlayerCommand Frame(const CommandReader::Touch& touch = {}) {
    PlayerCommand c = reader.Read(touch);
    Input::EndFrame();
    return c;
  }
  std::unique_ptr<plat::Services> run;
  CommandReader reader;
};
}  // namespace

TEST_F(CommandTest, EachDeviceGivesItsPartOfTheCommand) {
  struct Case {
    const char* name;
    std::function<void()> press;
    CommandReader::Touch touch;
    PlayerCommand want;
  };
  auto cmd = [](Vec2 move, bool dash, bool decoy, bool pause, bool confirm) {
    PlayerCommand c;
    c.Move = move;
    c.Dash = dash, c.Decoy = decoy, c.Pause = pause, c.Confirm = confirm;
    return c;
  };
  const Case cases[] = {
      {"nothing", [] {}, {}, cmd({}, false, false, false, false)},
      // Keys alone are not cut to length 1; the roach's step normalises.
      {"W and D held",
       [] { Input::InjectKey(Key::W, true), Input::InjectKey(Key::D, true); },
       {},
       cmd({1, 1}, false, false, false, false)},
      {"with a gamepad the sum is cut to length 1",
       [] {
         Input::InjectGamepad(true), Input::InjectStick({0.3f, 0}), Input::InjectKey(Key::D, true);
       },
       {},
       cmd({1, 0}, false, false, false, false)},
      {"a stick in its dead zone counts for nothing",
       [] {
         Input::InjectGamepad(true), Input::InjectStick({0.2f, 0.1f});
       },
       {},
       cmd({}, false, false, false, false)},
      {"space dashes and confirms", [] { Input::InjectKey(Key::Space, true); }, {}, cmd({}, true, false, false, true)},
      {"J dashes, K throws decoys",
       [] { Input::InjectKey(Key::J, true), Input::InjectKey(Key::K, true); },
       {},
       cmd({}, true, true, false, false)},
      {"escape pauses, enter confirms",
       [] { Input::InjectKey(Key::Escape, true), Input::InjectKey(Key::Enter, true); },
       {},
       cmd({}, false, false, true, true)},
      {"pad: south, west, start",
       [] {
         Input::InjectGamepad(true);
         for (PadButton b : {PadButton::South, PadButton::West, PadButton::Start}) Input::InjectButton(b, true);
       },
       {},
       cmd({}, true, true, true, true)},
      {"touch pads and buttons", [] {}, {{-1, 0}, true, true}, cmd({-1, 0}, true, true, false, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    c.press();
    const PlayerCommand got = Frame(c.touch);
    EXPECT_EQ(got.Move, c.want.Move);
    EXPECT_EQ(got.Dash, c.want.Dash);
    EXPECT_EQ(got.Decoy, c.want.Decoy);
    EXPECT_EQ(got.Pause, c.want.Pause);
    EXPECT_EQ(got.Confirm, c.want.Confirm);
  }
  // A held key presses once: the next frame it only moves.
  FreshRun();
  Input::InjectKey(Key::Space, true);
  EXPECT_TRUE(Frame().Dash);
  EXPECT_FALSE(Frame().Dash);
}

TEST_F(CommandTest, FocusStepsOncePerPressOrPush) {
  auto focusAfter = [&](const std::function<void()>& press) {
    press();
    return Frame().Focus;
  };
  EXPECT_EQ(focusAfter([] { Input::InjectKey(Key::Up, true); }), FocusMove::Up);
  EXPECT_EQ(focusAfter([] {}), FocusMove::None);  // held, not pressed again
  Input::InjectKey(Key::Up, false);
  EXPECT_EQ(focusAfter([] { Input::InjectKey(Key::Tab, true); }), FocusMove::Next);
  Input::InjectKey(Key::Tab, false);
  EXPECT_EQ(focusAfter([] { Input::InjectKey(Key::LeftShift, true), Input::InjectKey(Key::Tab, true); }),
            FocusMove::Previous);
  Input::InjectKey(Key::Tab, false);
  Input::InjectKey(Key::LeftShift, false);
  EXPECT_EQ(focusAfter([] { Input::InjectKey(Key::LeftAlt, true), Input::InjectKey(Key::Tab, true); }),
            FocusMove::None);  // Alt+Tab belongs to the desktop
  Input::InjectKey(Key::Tab, false);
  Input::InjectKey(Key::LeftAlt, false);

  // The stick: one step per push out of the middle, whichever axis leads.
  Input::InjectGamepad(true);
  EXPECT_EQ(focusAfter([] { Input::InjectStick({0.8f, 0.3f}); }), FocusMove::Right);
  EXPECT_EQ(focusAfter([] {}), FocusMove::None);                                      // still pushed
  EXPECT_EQ(focusAfter([] { Input::InjectStick({0.4f, 0}); }), FocusMove::None);      // not back far enough
  EXPECT_EQ(focusAfter([] { Input::InjectStick({0.6f, 0}); }), FocusMove::None);      // so no new push
  EXPECT_EQ(focusAfter([] { Input::InjectStick({0.1f, 0}); }), FocusMove::None);      // back in the middle
  EXPECT_EQ(focusAfter([] { Input::InjectStick({0.2f, -0.9f}); }), FocusMove::Down);  // a new push
  EXPECT_EQ(focusAfter([] { Input::InjectStick({}); }), FocusMove::None);
  // A d-pad press wins over a stick push in the same frame.
  EXPECT_EQ(focusAfter([] {
              Input::InjectStick({-0.9f, 0}), Input::InjectButton(PadButton::DpadUp, true);
            }),
            FocusMove::Up);
}
