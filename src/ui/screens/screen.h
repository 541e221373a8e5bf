// A full-screen panel that dims what lies behind it and centres one card. It fades and grows in on
// unscaled time each time it appears; a screen says where the menu focus starts on it.
#pragma once

#include <string>

#include "data/game_config.h"

class WidgetKit;

namespace plat {
class Button;
class CanvasGroup;
class Node;
class RectTransform;
}  // namespace plat

class Screen {
 public:
  static constexpr float IntroSeconds = 0.25f;  // the card's fade and scale in

  virtual ~Screen() = default;

  plat::Node* Panel() const { return _panel; }
  plat::RectTransform* Card() const { return _card; }
  // The fade. Built once every panel exists; a screen shown by then stands still.
  void BuildIntro();
  // Shows or hides it; true when it appears now, its intro starting from nothing.
  bool Show(bool on);
  // Its motion by dt; cardScale is the card's scale fitted to the window.
  void Tick(float dt, float cardScale);
  virtual bool Animating() const;                               // it still moves
  virtual plat::Button* FirstFocus() const { return nullptr; }  // none: it takes no menu focus

 protected:
  static float EaseOut(float u);
  static void Scale(plat::RectTransform* rt, float s);
  // The face colour is no longer drawn (every card is the kit's board); it stays for the callers.
  void BuildPanel(WidgetKit& kit, plat::Node* canvas, const std::string& name, Color dim, Vec2 cardSize, Color face);
  virtual float MotionSeconds() const { return IntroSeconds; }  // when it stands still after appearing
  virtual float IntroScale(float t) const;  // the card's size t seconds after it appeared, 1 at rest
  virtual void TickContent(float /*before*/, float /*now*/) {}  // what moves on the card past its intro

  plat::Node* _panel = nullptr;
  plat::RectTransform* _card = nullptr;

 private:
  plat::CanvasGroup* _group = nullptr;
  float _t = -1;  // seconds since it appeared; -1 when hidden or never shown
};
