// Menu navigation without a pointer: on the start screen, the how-to view and the pause menu the
// arrow keys, the d-pad and the left stick move a focus ring between the buttons, and Enter or
// the gamepad's south button presses the focused one. Elsewhere the confirm key belongs to the
// game controller and no ring is shown.
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"

namespace {
using plat::Input;
using plat::Key;
using plat::PadButton;

constexpr float StickPush = 0.5f;     // the stick counts as a step beyond this
constexpr float StickRelease = 0.3f;  // and must come back inside this before the next one
constexpr float RingGap = 4;          // units between the button's edge and the ring
constexpr float RingWidth = 3;
const Color RingColor{1, 0.95f, 0.72f, 1};
}  // namespace

void Hud::BuildFocusRing(plat::Node* canvas) {
  _focusRing = Stretch(canvas, "FocusRing");
  _focusRing->SetOffsets({-RingGap, -RingGap}, {RingGap, RingGap});
  plat::Node* ring = _focusRing->GetNode();
  auto edge = [&](const char* name, Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    auto* rt = ring->CreateChild(name)->AddComponent<plat::RectTransform>();
    rt->SetAnchors(aMin, aMax);
    rt->SetOffsets(oMin, oMax);
    Box(rt, RingColor);
  };
  edge("top", {0, 1}, {1, 1}, {0, -RingWidth}, {0, 0});
  edge("bottom", {0, 0}, {1, 0}, {0, 0}, {0, RingWidth});
  edge("left", {0, 0}, {0, 1}, {0, RingWidth}, {RingWidth, -RingWidth});
  edge("right", {1, 0}, {1, 1}, {-RingWidth, RingWidth}, {0, -RingWidth});
  ring->SetActive(false);
}

plat::Node* Hud::FocusGroup() const {
  if (_status == GameStatus::Start) return _briefingIsHowTo ? _briefing : _startScreen;
  if (_status == GameStatus::Paused) return _pauseMenu;
  return nullptr;
}

plat::Button* Hud::FindButton(plat::Node* root, std::string_view name) const {
  if (!root) return nullptr;
  if (root->Name() == name) return root->GetComponent<plat::Button>();
  for (size_t i = 0; i < root->ChildCount(); ++i)
    if (plat::Button* b = FindButton(root->Child(i), name)) return b;
  return nullptr;
}

void Hud::Focus(plat::Button* button) {
  _focused = button;
  if (!_focusRing) return;
  plat::Node* ring = _focusRing->GetNode();
  if (!button) {
    ring->SetActive(false);
    return;
  }
  // The ring rides on the button as its last child, so it draws over the button's label.
  ring->SetParent(button->GetNode());
  ring->SetActive(true);
}

void Hud::ResetFocus() {
  _focusSince = plat::Time::FrameCount();
  if (_status == GameStatus::Start && _briefingIsHowTo) Focus(FindButton(_briefing, "btn_出发！"));
  else if (_status == GameStatus::Start) Focus(FindButton(_startScreen, "btn_开始游戏"));
  else if (_status == GameStatus::Paused) Focus(FindButton(_pauseMenu, "btn_继续游戏"));
  else Focus(nullptr);
}

void Hud::Update() {
  TickFocus();
  TickMotion(plat::Time::UnscaledDeltaTime());
}

void Hud::TickFocus() {
  plat::Node* group = FocusGroup();
  if (!group || TurnCardShown()) return;
  // A key that brought this menu up (the controller's confirm on a result screen) is not also
  // a press on it.
  if (_focusSince == plat::Time::FrameCount()) return;
  if (_briefingIsHowTo && Input::GetKeyDown(Key::Escape)) {
    LeaveHowTo();
    return;
  }
  if (!_focused || !_focused->ActiveAndEnabled()) ResetFocus();
  if (!_focused) return;

  Vec2 dir;
  if (Input::GetKeyDown(Key::Up) || Input::GetButtonDown(PadButton::DpadUp)) dir = {0, 1};
  else if (Input::GetKeyDown(Key::Down) || Input::GetButtonDown(PadButton::DpadDown)) dir = {0, -1};
  else if (Input::GetKeyDown(Key::Left) || Input::GetButtonDown(PadButton::DpadLeft)) dir = {-1, 0};
  else if (Input::GetKeyDown(Key::Right) || Input::GetButtonDown(PadButton::DpadRight)) dir = {1, 0};
  Vec2 stick = Input::GamepadPresent() ? Input::LeftStick() : Vec2{};
  float pushed = std::max(std::fabs(stick.x), std::fabs(stick.y));
  if (_stickHeld && pushed < StickRelease) _stickHeld = false;
  if (!_stickHeld && pushed > StickPush && dir == Vec2{}) {
    _stickHeld = true;
    dir = std::fabs(stick.x) > std::fabs(stick.y) ? Vec2{stick.x > 0 ? 1.0f : -1.0f, 0}
                                                  : Vec2{0, stick.y > 0 ? 1.0f : -1.0f};
  }
  if (!(dir == Vec2{}))
    if (plat::Button* next = plat::Button::FindNeighbour(group, _focused, dir)) Focus(next);

  if (Input::GetKeyDown(Key::Enter) || Input::GetButtonDown(PadButton::South)) _focused->Submit();
}
