// Buttons: colour tints multiplied onto a target graphic by state, faded over a short time, and
// click listeners. Also keyboard and gamepad focus: a focused button can be submitted, and the
// nearest button in a direction can be found for moving the focus.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/pointer.h"

namespace plat {

class Graphic;

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};  // pointer over it
  Color pressed{0.78f, 0.78f, 0.78f, 1};      // held down
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds, unscaled
};

class Button : public Behaviour, public PointerHandler {
 public:
  enum class State { Normal, Highlighted, Pressed };

  Graphic* targetGraphic = nullptr;  // receives the tints
  ColorBlock colors;

  void AddOnClick(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  // Runs the click listeners, as a completed pointer click does.
  void Click();
  // A keyboard or gamepad press: flashes the pressed tint, then clicks.
  void Submit();
  State CurrentState() const;

  // The button under root nearest to `from` in direction dir (canvas space, y up), or nullptr.
  static Button* FindNeighbour(Node* root, const Button* from, Vec2 dir);
  // The button `step` places after `from` among root's buttons in tree order, wrapping around; the
  // first (or, stepping back, the last) one when `from` is not among them. nullptr when there are none.
  static Button* Next(Node* root, const Button* from, int step);

  uint32_t HandledPointerEvents() const override {
    return PointerDownBit | PointerUpBit | PointerEnterBit | PointerExitBit | PointerClickBit;
  }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerEnter(const PointerEvent&) override;
  void OnPointerExit(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Transition(bool instant);

  std::vector<std::function<void()>> _listeners;
  bool _down = false, _inside = false;
  float _submitFlash = 0;
  Color _from{1, 1, 1, 1}, _to{1, 1, 1, 1};
  float _fade = 1;  // 0..1 through the current fade
};

}  // namespace plat
