/*
 * Fades a button's tint between states, runs its click listeners and picks the next button for
 * focus movement. Pointer events and Submit change the state flags first and then call Transition,
 * which derives the target colour from them; Update carries the fade on each frame in unscaled
 * time. The focus searches gather the enabled buttons under a root in tree order and choose among
 * them by geometry or by index.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace plat {
namespace {
Color LerpColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// An inactive node hides its whole subtree, while a disabled button is left out but its children
// are still searched.
void Collect(Node* node, std::vector<Button*>& out) {
  if (!node->ActiveSelf()) return;
  if (Button* b = node->GetComponent<Button>(); b && b->Enabled()) out.push_back(b);
  for (size_t i = 0; i < node->ChildCount(); ++i) Collect(node->Child(i), out);
}

Vec2 CentreOf(const Button* b) {
  const RectTransform* rt = b->GetNode()->GetComponent<RectTransform>();
  if (!rt) return {};
  return rt->ToCanvas().Apply(rt->LocalRect().Center());
}

// The span a button covers across `side` (a unit vector), in canvas units.
struct Span {
  float lo = 0, hi = 0;
  bool Overlaps(const Span& o) const { return lo < o.hi && o.lo < hi; }
};

Span SpanOf(const Button* b, Vec2 side) {
  const RectTransform* rt = b->GetNode()->GetComponent<RectTransform>();
  if (!rt) return {};
  const Rect r = rt->LocalRect();
  // Starts inverted so that the first corner sets both ends; all four corners are projected
  // because the transform may rotate the rectangle.
  Span s{1e30f, -1e30f};
  for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    const float at = Dot(side, rt->ToCanvas().Apply(corner));
    s.lo = std::min(s.lo, at), s.hi = std::max(s.hi, at);
  }
  return s;
}
}  // namespace

Button::State Button::CurrentState() const {
  // Pressed is tested first, so it wins while the pointer is also inside.
  if (_down || _submitFlash > 0) return State::Pressed;
  if (_inside) return State::Highlighted;
  return State::Normal;
}

void Button::Transition(bool instant) {
  Color c = colors.normal;
  switch (CurrentState()) {
    case State::Highlighted: c = colors.highlighted; break;
    case State::Pressed: c = colors.pressed; break;
    case State::Normal: break;
  }
  float m = colors.colorMultiplier;
  c = {c.r * m, c.g * m, c.b * m, c.a * m};
  // An unchanged target leaves a running fade alone instead of restarting it.
  if (c == _to && !instant) return;
  // The fade starts from the tint now on screen, so a change of state in mid-fade does not jump.
  _from = targetGraphic ? targetGraphic->tint : c;
  _to = c;
  _fade = instant || colors.fadeDuration <= 0 ? 1 : 0;
  if (_fade >= 1 && targetGraphic) targetGraphic->tint = _to;
}

void Button::Start() { Transition(true); }

void Button::Update() {
  if (_submitFlash > 0) {
    _submitFlash -= Time::UnscaledDeltaTime();
    // The flash is over, so CurrentState no longer reports Pressed on its account and the tint
    // fades back to whatever the pointer flags ask for.
    if (_submitFlash <= 0) Transition(false);
  }
  if (_fade >= 1 || !targetGraphic) return;
  _fade = std::min(1.0f, _fade + Time::UnscaledDeltaTime() / colors.fadeDuration);
  targetGraphic->tint = LerpColor(_from, _to, _fade);
}

void Button::OnDisable() {
  // The flags are cleared before Transition reads them, so the button returns to its normal tint
  // at once.
  _down = _inside = false;
  _submitFlash = 0;
  Transition(true);
}

void Button::Click() {
  if (!ActiveAndEnabled()) return;
  // A listener may change the interface (even hide this button); the list itself stays put.
  for (size_t i = 0; i < _listeners.size(); ++i) _listeners[i]();
}

void Button::Submit() {
  if (!ActiveAndEnabled()) return;
  // The floor keeps the flash visible even when fadeDuration is 0. It must be set before
  // Transition, which would otherwise not see the pressed state.
  _submitFlash = std::max(colors.fadeDuration, 0.05f);
  Transition(false);
  Click();
}

void Button::OnPointerDown(const PointerEvent&) {
  _down = true;
  Transition(false);
}

void Button::OnPointerUp(const PointerEvent&) {
  _down = false;
  Transition(false);
}

void Button::OnPointerEnter(const PointerEvent&) {
  _inside = true;
  Transition(false);
}

void Button::OnPointerExit(const PointerEvent&) {
  _inside = false;
  Transition(false);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

Button* Button::FindNeighbour(Node* root, const Button* from, Vec2 dir) {
  if (!root || !from) return nullptr;
  std::vector<Button*> candidates;
  Collect(root, candidates);
  Vec2 origin = CentreOf(from);
  Vec2 d = dir.Normalized();
  const Vec2 side{-d.y, d.x};
  const Span own = SpanOf(from, side);
  // A button in line (one sharing its row, going left or right; its column, going up or down)
  // wins over any off to the side, however near. Within each kind, nearer and straighter wins:
  // the projection over the squared distance.
  Button *inLine = nullptr, *aside = nullptr;
  float inLineScore = 0, asideScore = 0;
  for (Button* b : candidates) {
    if (b == from) continue;
    Vec2 v = CentreOf(b) - origin;
    float along = Dot(d, v);
    if (along <= 0) continue;
    // With v = (100, 0) and dir pointing right the score is 100 / 10000 = 0.01; at (100, 50) it
    // falls to 100 / 12500 = 0.008, and at (50, 0) it rises to 0.02.
    const float score = along / v.SqrLength();
    if (SpanOf(b, side).Overlaps(own)) {
      if (score > inLineScore) inLineScore = score, inLine = b;
    } else if (along * along >= 0.25f * v.SqrLength()) {  // within 60 degrees of dir
      if (score > asideScore) asideScore = score, aside = b;
    }
  }
  return inLine ? inLine : aside;
}

Button* Button::Next(Node* root, const Button* from, int step) {
  if (!root) return nullptr;
  std::vector<Button*> order;
  Collect(root, order);
  if (order.empty()) return nullptr;
  const auto n = static_cast<int>(order.size());
  auto it = std::find(order.begin(), order.end(), from);
  if (it == order.end()) return step >= 0 ? order.front() : order.back();
  const int at = static_cast<int>(it - order.begin());
  // The second modulo brings a negative remainder back into range: from index 0 of 3 with step -1,
  // -1 % 3 is -1, and (-1 + 3) % 3 gives 2.
  return order[static_cast<size_t>(((at + step) % n + n) % n)];
}

}  // namespace plat
