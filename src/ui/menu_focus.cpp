#include "ui/menu_focus.h"

#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

namespace {
constexpr float RingGap = 4;  // units between the button's edge and the ring
constexpr float RingWidth = 3;
const Color RingColor{1, 0.95f, 0.72f, 1};
}  // namespace

void MenuFocus::Build(WidgetKit& kit, plat::Node* canvas) {
  _home = canvas;
  _ring = kit.Stretch(canvas, "FocusRing");
  _ring->SetOffsets({-RingGap, -RingGap}, {RingGap, RingGap});
  plat::Node* ring = _ring->GetNode();
  auto edge = [&](const char* name, Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    auto* rt = ring->CreateChild(name)->AddComponent<plat::RectTransform>();
    rt->SetAnchors(aMin, aMax);
    rt->SetOffsets(oMin, oMax);
    WidgetKit::Box(rt, RingColor);
  };
  edge("top", {0, 1}, {1, 1}, {0, -RingWidth}, {0, 0});
  edge("bottom", {0, 0}, {1, 0}, {0, 0}, {0, RingWidth});
  edge("left", {0, 0}, {0, 1}, {0, RingWidth}, {RingWidth, -RingWidth});
  edge("right", {1, 0}, {1, 1}, {-RingWidth, RingWidth}, {0, -RingWidth});
  ring->SetActive(false);
}

void MenuFocus::Start(plat::Node* group, plat::Button* first) {
  _since = plat::Time::FrameCount();
  _group = group;
  Focus(first);
}

bool MenuFocus::StartedThisFrame() const { return _since == plat::Time::FrameCount(); }

bool MenuFocus::Holds() const { return _focused && _focused->ActiveAndEnabled(); }

void MenuFocus::Focus(plat::Button* button) {
  _focused = button;
  if (!_ring) return;
  plat::Node* ring = _ring->GetNode();
  if (!button) {
    ring->SetActive(false);
    ring->SetParent(_home);  // off any button, which may be rebuilt and freed meanwhile
    return;
  }
  // The ring rides on the button as its last child, so it draws over the button's label.
  ring->SetParent(button->GetNode());
  ring->SetActive(true);
}

void MenuFocus::Step(FocusMove move) {
  if (!_focused || !_group) return;
  plat::Button* next = nullptr;
  switch (move) {
    case FocusMove::None: return;
    case FocusMove::Up: next = plat::Button::FindNeighbour(_group, _focused, {0, 1}); break;
    case FocusMove::Down: next = plat::Button::FindNeighbour(_group, _focused, {0, -1}); break;
    case FocusMove::Left: next = plat::Button::FindNeighbour(_group, _focused, {-1, 0}); break;
    case FocusMove::Right: next = plat::Button::FindNeighbour(_group, _focused, {1, 0}); break;
    case FocusMove::Next: next = plat::Button::Next(_group, _focused, 1); break;
    case FocusMove::Previous: next = plat::Button::Next(_group, _focused, -1); break;
  }
  if (next) Focus(next);
}

bool MenuFocus::Press() {
  if (!_focused) return false;
  _focused->Submit();
  return true;
}
