/*
 * Turns SDL mouse and finger input into enter, exit, down, up and click calls on PointerHandler
 * components. HandleSdlEvent converts positions to output pixels and passes them to the Pointer
 * functions, which raycast the canvases, walk up from the hit node to a handler and update that
 * pointer's record in _pointers. Handlers are stored as handles and checked by Live before reuse,
 * because a component can vanish or be disabled between two events. Awake registers with the App
 * and OnDestroy must undo it, since the registered callback holds this object's address.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace plat {
namespace {
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> all;
  return all;
}
}  // namespace

// Systems are kept in the order they awoke, so when the newest is destroyed the one before it
// becomes current again.
EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::Awake() {
  Systems().push_back(this);
  _pointers.reserve(8);
  if (App* app = App::Instance()) _handlerId = app->AddEventHandler([this](const SDL_Event& e) { HandleSdlEvent(e); });
}

void EventSystem::OnDestroy() {
  std::erase(Systems(), this);
  if (App* app = App::Instance(); app && _handlerId) app->RemoveEventHandler(_handlerId);
  _handlerId = 0;
}

// The handle stores a Component, and PointerHandler is a separate base class, hence the
// cross-cast.
PointerHandler* EventSystem::Live(const Handle<Component>& h) {
  Component* c = h.Get();
  if (!c || !c->ActiveAndEnabled()) return nullptr;
  return dynamic_cast<PointerHandler*>(c);
}

void EventSystem::Update() {
  // Forget handlers that went away or were hidden; their own OnDisable has released them.
  for (Pointer& p : _pointers) {
    // Without this, a handler disabled and enabled again during a press could still get the up or
    // click of that old press.
    if (!Live(p.hovered)) p.hovered = {};
    if (!Live(p.pressed)) p.pressed = {};
    if (!Live(p.clicked)) p.clicked = {};
  }
}

PointerHandler* EventSystem::FindHandler(Node* from, uint32_t bit) {
  for (Node* n = from; n; n = n->Parent()) {
    PointerHandler* h = n->GetComponent<PointerHandler>();
    // A handler that lacks the bit does not block the search: a click on a child that takes only
    // enter events goes on to a clickable parent. With several bits in the mask, one match is
    // enough.
    if (!h || !(h->HandledPointerEvents() & bit)) continue;
    auto* c = dynamic_cast<Component*>(h);
    if (c && c->ActiveAndEnabled()) return h;
  }
  return nullptr;
}

Graphic* EventSystem::RaycastAll(Vec2 px) {
  // Highest sorting order first; among equals the later canvas draws on top.
  Graphic* best = nullptr;
  int bestOrder = 0;
  for (Canvas* c : Canvas::All()) {
    if (!c->Raycasts()) continue;
    // Equal orders pass this test, so a later canvas can replace the best. With orders 5, 3 and 5
    // all under the pixel, the second is skipped without a raycast and the third wins.
    if (best && c->SortingOrder() < bestOrder) continue;
    if (Graphic* g = c->Raycast(px)) best = g, bestOrder = c->SortingOrder();
  }
  return best;
}

// Creates the record on first sight of an id. The reference points into _pointers, so it holds
// only until the vector grows past its capacity or erases an entry.
EventSystem::Pointer& EventSystem::Get(int64_t id) {
  for (Pointer& p : _pointers)
    if (p.id == id) return p;
  _pointers.push_back({});
  _pointers.back().id = id;
  return _pointers.back();
}

void EventSystem::Hover(Pointer& p, Node* target) {
  PointerHandler* now = target ? FindHandler(target, PointerEnterBit | PointerExitBit) : nullptr;
  PointerHandler* was = Live(p.hovered);
  // Moving between children that share one handler ends here, so it gets no exit and enter pair.
  if (now == was) return;
  PointerEvent ev = Event(p);
  // Stored before the callbacks run, so one that calls back into this class sees the new target.
  p.hovered = now ? Handle<Component>(dynamic_cast<Component*>(now)) : Handle<Component>();
  if (was && (was->HandledPointerEvents() & PointerExitBit)) was->OnPointerExit(ev);
  if (now && (now->HandledPointerEvents() & PointerEnterBit)) now->OnPointerEnter(ev);
}

void EventSystem::PointerMove(int64_t id, Vec2 px) {
  Pointer& p = Get(id);
  p.pos = px;
  Graphic* g = RaycastAll(px);
  Hover(p, g ? g->GetNode() : nullptr);
}

void EventSystem::PointerDown(int64_t id, Vec2 px) {
  Pointer& p = Get(id);
  if (p.down) return;
  p.pos = px;
  p.down = true;
  Graphic* g = RaycastAll(px);
  Node* target = g ? g->GetNode() : nullptr;
  // A finger may come down without an earlier move, so hovering is settled first and enter
  // precedes down.
  Hover(p, target);
  PointerHandler* down = target ? FindHandler(target, PointerDownBit) : nullptr;
  PointerHandler* click = target ? FindHandler(target, PointerClickBit) : nullptr;
  // Down and click are searched separately and may land on different nodes. If nothing takes the
  // down, the click handler stands in, so that it can still receive the up.
  PointerHandler* press = down ? down : click;
  p.pressed = press ? Handle<Component>(dynamic_cast<Component*>(press)) : Handle<Component>();
  p.clicked = click ? Handle<Component>(dynamic_cast<Component*>(click)) : Handle<Component>();
  if (down) down->OnPointerDown(Event(p));
}

void EventSystem::PointerUp(int64_t id, Vec2 px) {
  Pointer& p = Get(id);
  if (!p.down) return;
  p.pos = px;
  p.down = false;
  PointerEvent ev = Event(p);
  PointerHandler* press = Live(p.pressed);
  PointerHandler* click = Live(p.clicked);
  // Cleared before the callbacks; the local pointers carry the press to its end.
  p.pressed = p.clicked = {};
  if (press && (press->HandledPointerEvents() & PointerUpBit)) press->OnPointerUp(ev);
  Graphic* g = RaycastAll(px);
  Node* target = g ? g->GetNode() : nullptr;
  // The search is repeated at release: sliding off and back still clicks, releasing elsewhere does
  // not, and a handler disabled by OnPointerUp is no longer found.
  if (click && target && FindHandler(target, PointerClickBit) == click) click->OnPointerClick(ev);
  // A finger that lifts no longer hovers anything; the mouse still does.
  Hover(p, id == PointerEvent::MouseId ? target : nullptr);
  // This erases the record p refers to, so p must not be used afterwards.
  if (id != PointerEvent::MouseId) std::erase_if(_pointers, [id](const Pointer& q) { return q.id == id; });
}

void EventSystem::PointerLeave(int64_t id) {
  Pointer& p = Get(id);
  // The press is left alone, so an up that arrives later can still finish it.
  Hover(p, nullptr);
}

Vec2 EventSystem::MouseToPixels(int x, int y) const {
  App* app = App::Instance();
  if (!app || !app->Window()) return {float(x), float(y)};
  int ww = 0, wh = 0;
  SDL_GetWindowSize(app->Window(), &ww, &wh);
  float sx = ww > 0 ? float(app->OutputWidth()) / float(ww) : 1;
  float sy = wh > 0 ? float(app->OutputHeight()) / float(wh) : 1;
  // Window units can be larger than output pixels, and the half aims at the unit's middle: in an
  // 800 wide window with 1600 output pixels, x = 10 becomes 10.5 * 2 = 21.
  return {(float(x) + 0.5f) * sx, (float(y) + 0.5f) * sy};
}

void EventSystem::HandleSdlEvent(const SDL_Event& e) {
  if (!ActiveAndEnabled()) return;
  App* app = App::Instance();
  float ow = app ? float(app->OutputWidth()) : 0, oh = app ? float(app->OutputHeight()) : 0;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      PointerMove(PointerEvent::MouseId, MouseToPixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      PointerDown(PointerEvent::MouseId, MouseToPixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      PointerUp(PointerEvent::MouseId, MouseToPixels(e.button.x, e.button.y));
      break;
    // SDL gives finger positions as 0..1 shares of the window, so 0.5 on a 1920 pixel wide output
    // is 960.
    case SDL_FINGERDOWN: PointerDown(e.tfinger.fingerId, {e.tfinger.x * ow, e.tfinger.y * oh}); break;
    case SDL_FINGERMOTION: PointerMove(e.tfinger.fingerId, {e.tfinger.x * ow, e.tfinger.y * oh}); break;
    case SDL_FINGERUP: PointerUp(e.tfinger.fingerId, {e.tfinger.x * ow, e.tfinger.y * oh}); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) PointerLeave(PointerEvent::MouseId);
      break;
    default: break;
  }
}

}  // namespace plat
