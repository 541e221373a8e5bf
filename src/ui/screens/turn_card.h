// The card that covers everything on an upright screen and asks for the device to be turned.
#pragma once

namespace plat {
class Label;
class Node;
}  // namespace plat

class WidgetKit;

class TurnCard {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas);  // hidden until the screen fit asks for it
  void SetShown(bool on);
  bool Shown() const;
  void SetNote(bool levelWaits);  // its last line: whether a level waits behind it
  void SetTouch(bool touch);      // worded for a phone, or for a window on a desktop

 private:
  plat::Node* _panel = nullptr;
  plat::Label* _note = nullptr;
  plat::Label* _hint = nullptr;
};
