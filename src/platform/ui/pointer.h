// Pointer events: what the mouse and each touch finger do to interface elements.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace plat {

enum PointerEventBits : uint32_t {
  PointerDownBit = 1u << 0,
  PointerUpBit = 1u << 1,
  PointerEnterBit = 1u << 2,
  PointerExitBit = 1u << 3,
  PointerClickBit = 1u << 4,
};

struct PointerEvent {
  int64_t pointerId = 0;  // MouseId for the mouse, else the touch finger's id
  Vec2 screenPosition;    // output pixels, y down
  static constexpr int64_t MouseId = -1;
};

// Mixed into a component that reacts to pointers. Events go to the topmost raycast target's
// nearest node (itself or an ancestor) whose first handler takes that kind of event.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual uint32_t HandledPointerEvents() const = 0;  // PointerEventBits this handler takes
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}  // to the element that received the down
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}  // up over the element that received the down
};

}  // namespace plat
