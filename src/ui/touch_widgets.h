// The two touch widgets: a pad key that is held while a finger is on it, and a skill button
// that counts a tap as the finger lands on it.
#pragma once

#include <functional>

#include "data/game_config.h"
#include "platform/scene.h"
#include "platform/ui/pointer.h"

namespace plat {
class Image;
class RectTransform;
}  // namespace plat

class HoldButton : public plat::Behaviour, public plat::PointerHandler {
 public:
  bool Held = false;                          // held down now
  std::function<void(bool)> OnChanged;        // told true on press, false on release
  plat::Image* Background = nullptr;          // shows the state
  Color Normal{0.23f, 0.16f, 0.12f, 0.9f};    // released
  Color Pressed{0.85f, 0.55f, 0.12f, 0.95f};  // held

  uint32_t HandledPointerEvents() const override {
    return plat::PointerDownBit | plat::PointerUpBit | plat::PointerExitBit;
  }
  void OnPointerDown(const plat::PointerEvent&) override;
  void OnPointerUp(const plat::PointerEvent&) override { Release(); }
  void OnPointerExit(const plat::PointerEvent&) override { Release(); }

 protected:
  void OnDisable() override { Release(); }

 private:
  void Release();
};

class SkillTap : public plat::Behaviour, public plat::PointerHandler {
 public:
  plat::RectTransform* Target = nullptr;  // shrinks while pressed
  std::function<void()> OnTap;            // once per touch, as it lands

  uint32_t HandledPointerEvents() const override {
    return plat::PointerDownBit | plat::PointerUpBit | plat::PointerExitBit;
  }
  void OnPointerDown(const plat::PointerEvent&) override;
  void OnPointerUp(const plat::PointerEvent&) override;
  void OnPointerExit(const plat::PointerEvent&) override { Cancel(); }
  bool Down() const { return _down; }

 protected:
  void OnDisable() override { Cancel(); }

 private:
  void Cancel();
  void SetScale(float s);
  bool _down = false;  // a press began here and has not ended or left (it shows pressed)
};
