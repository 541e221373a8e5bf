// The start screen: the title card with its buttons, the stored progress, and slow life (steam
// curling up behind the card, the chef's eyes peeking over the logo).
#pragma once

#include <functional>
#include <string>

#include "ui/screens/screen.h"
#include "ui/widget_kit.h"

class MenuActions;

namespace plat {
class Image;
class Label;
}  // namespace plat

class StartScreen : public Screen {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> showHowTo,
             std::function<void()> showSelect, std::function<void()> showSettings);
  void BuildLife();  // after every panel's fade, as the canvas has always been built
  // The continue button names the stored level and shows once there is progress; the lines below
  // move up into its place when it is missing.
  void Refresh();
  void SetBestScore(int best);
  void SetTouch(bool touch);  // the controls line names the touch buttons instead of keys
  const std::string& BestText() const;
  const std::string& ControlsText() const;
  plat::Button* FirstFocus() const override;  // continue where it shows, else a new game
  bool Animating() const override;            // its life never rests while it shows
  bool LifeShown() const;
  void TickLife(float dt);

 private:
  void BuildLogo(WidgetKit& kit, plat::Node* card);
  void BuildTypedLogo(WidgetKit& kit, plat::Node* card, UiRect rect);

  MenuActions* _game = nullptr;
  plat::Button *_startButton = nullptr, *_continue = nullptr;
  plat::Label *_bestText = nullptr, *_controlsLine = nullptr;
  float _eyesX = 0;  // the left eye's centre on the card, by the title's end
  struct {
    plat::Node* Root = nullptr;
    plat::RectTransform* Eyes[2] = {};
    plat::RectTransform* Pupils[2] = {};
    plat::RectTransform* Lids[2] = {};
    plat::RectTransform* Wisps[3] = {};
    plat::Image* WispImages[3] = {};
    float T = 0;
    float Unshown = 0;  // time not stepped yet: the pose moves 30 times a second
    bool Posed = false;
  } _life;
};
