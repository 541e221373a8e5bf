// How to play: the rules on the briefing's card, while the game still stands at the start screen.
// Its button, Escape and the start screen's own ways lead back; the focus starts on that button.
#pragma once

#include <string>

class BriefingScreen;

namespace plat {
class Button;
class Node;
}  // namespace plat

class HowToScreen {
 public:
  explicit HowToScreen(BriefingScreen& card) : _card(card) {}

  void Show();                                   // fills the card; the HUD shows the card's panel
  void SetTouch(bool touch) { _touch = touch; }  // the skills by their buttons, not their keys
  void Hide() { _shown = false; }
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }  // as last shown
  plat::Node* Panel() const;
  plat::Button* FirstFocus() const;

 private:
  BriefingScreen& _card;
  bool _shown = false;
  bool _touch = false;
  std::string _text;
};
