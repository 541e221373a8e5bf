// The notes over the playfield in play: the hint that the exit is open, a toast that shows a
// message for a while (the chef took some food), and the teaching night's standing prompt.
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
  void ShowPrompt(std::string_view text);    // stays until changed; empty hides it
  void Tick();                               // the toast's time, by the frame's unscaled time
  void Hide();
  const std::string& ToastText() const;
  const std::string& PromptText() const;  // empty while hidden

 private:
  plat::Node *_hint = nullptr, *_toast = nullptr, *_prompt = nullptr;
  plat::Label* _toastText = nullptr;
  plat::Label* _promptText = nullptr;
  float _toastTimer = 0;
};
