// How to play: the rules on the briefing's card, while the game still stands at the start screen.
// Its button, Escape and the start screen's own ways lead back; the focus starts on that button.
#pragma once

class BriefingScreen;

namespace plat {
class Button;
class Node;
}  // namespace plat

class HowToScreen {
 public:
  explicit HowToScreen(BriefingScreen& card) : _card(card) {}

  void Show();  // fills the card; the HUD shows the card's panel
  void Hide() { _shown = false; }
  bool Shown() const { return _shown; }
  plat::Node* Panel() const;
  plat::Button* FirstFocus() const;

 private:
  BriefingScreen& _card;
  bool _shown = false;
};
