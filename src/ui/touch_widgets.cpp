/*
 * Turns finger events into a held state for a pad key and a single callback for a skill tap. A
 * lift, a slide off and a disable all end the press through one guarded function, so a second
 * ending changes nothing.
 */
#include "ui/touch_widgets.h"

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void HoldButton::OnPointerDown(const plat::PointerEvent&) {
  Held = true;
  if (Background) Background->color = Pressed;
  if (OnChanged) OnChanged(true);
}

void HoldButton::Release() {
  if (!Held) return;
  Held = false;
  if (Background) Background->color = Normal;
  if (OnChanged) OnChanged(false);
}

void SkillTap::SetScale(float s) {
  if (Target) Target->GetNode()->SetLocalScale({s, s, 1});
}

// It fires as the finger lands: waiting for the lift costs a dash its moment.
void SkillTap::OnPointerDown(const plat::PointerEvent&) {
  _down = true;
  SetScale(0.9f);
  if (OnTap) OnTap();
}

void SkillTap::OnPointerUp(const plat::PointerEvent&) { Cancel(); }

void SkillTap::Cancel() {
  if (!_down) return;
  _down = false;
  SetScale(1);
}
