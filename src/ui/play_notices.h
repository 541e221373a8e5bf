// The notes over the playfield in play: the hint that the exit is open, and a toast that shows a
// message for a while (the chef took some food).
#pragma once

#include <string>
#include <string_view>

class WidgetKit;

namespace plat {
class Label;
class Node;
}  // namespace plat

class PlayNotices {
 public:
  static constexpr float ToastSeconds = 2.6f;  // unscaled time

  void Build(WidgetKit& kit, plat::Node* canvas);
  void Dock(float left, float top);  // hangs both from the view's top-left corner, as canvas fractions
  void ShowHint(bool on);
  void ShowToast(std::string_view message);  // a new one restarts the time
  void Tick();                               // the toast's time, by the frame's unscaled time
  void Hide();
  const std::string& ToastText() const;

 private:
  plat::Node *_hint = nullptr, *_toast = nullptr;
  plat::Label* _toastText = nullptr;
  float _toastTimer = 0;
};
