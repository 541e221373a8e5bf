#include "ui/menu_focus.h"

#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

namespace {
constexpr float RingGap = 5;      // units between the button's edge and the ring's middle
constexpr float RingCorner = 20;  // follows the kit buttons' rounded corners
}  // namespace

void MenuFocus::Build(WidgetKit& kit, plat::Node* canvas) {
  _home = canvas;
  _ring = kit.Stretch(canvas, "FocusRing");
  _ring->SetOffsets({-RingGap, -RingGap}, {RingGap, RingGap});
  WidgetKit::Sliced(_ring, "ui_focus", 20.0f / 64, RingCorner);
  _ring->GetNode()->SetActive(false);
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
