// The pointer-event dispatcher: turns SDL mouse and finger events into pointer events on the
// interface elements of every canvas that has a GraphicRaycaster. Each finger is its own pointer;
// mouse events that SDL synthesises from touches are ignored. Tests can feed pointers directly.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui/pointer.h"

namespace plat {

class Graphic;

class EventSystem : public Behaviour {
 public:
  static EventSystem* Current();  // the most recently made live one

  // Pointer actions in output pixels (y down). A down on a pointer already down is ignored.
  void PointerDown(int64_t id, Vec2 px);
  void PointerMove(int64_t id, Vec2 px);
  void PointerUp(int64_t id, Vec2 px);
  void PointerLeave(int64_t id);  // the pointer left the window: exits, nothing else

  // Topmost raycast target under the pixel over all raycast canvases, or nullptr.
  Graphic* RaycastAll(Vec2 px);
  // The node that would take this kind of event for a target: itself or its nearest ancestor.
  static PointerHandler* FindHandler(Node* from, uint32_t bit);
  void HandleSdlEvent(const SDL_Event& e);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Pointer {
    int64_t id = 0;
    Vec2 pos;
    bool down = false;
    Handle<Component> hovered;  // exit/enter handler under the pointer
    Handle<Component> pressed;  // handler that received the down (gets the up)
    Handle<Component> clicked;  // click handler found at the down
  };
  Pointer& Get(int64_t id);
  void Hover(Pointer& p, Node* target);
  static PointerHandler* Live(const Handle<Component>& h);
  PointerEvent Event(const Pointer& p) const { return {p.id, p.pos}; }
  Vec2 MouseToPixels(int x, int y) const;

  std::vector<Pointer> _pointers;
  int _handlerId = 0;
};

}  // namespace plat
