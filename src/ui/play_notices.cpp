#include "ui/play_notices.h"

#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

void PlayNotices::Build(WidgetKit& kit, plat::Node* canvas) {
  plat::RectTransform* hint = kit.Node(canvas, "Hint", {340, 74, 600, 38});
  WidgetKit::Box(hint, {0.03f, 0.19f, 0.13f, 0.94f});
  kit.Label(hint->GetNode(), {.text = "饱食已满！右下角裂开了个出口，快钻进去！",
                              .size = 15,
                              .color = {0.62f, 0.95f, 0.77f, 1},
                              .rect = {0, 0, 600, 38},
                              .align = plat::TextAlign::MiddleCenter,
                              .bold = true});
  _hint = hint->GetNode();
  _hint->SetActive(false);

  plat::RectTransform* toast = kit.Node(canvas, "Toast", {380, 120, 520, 40});
  WidgetKit::Box(toast, {0.35f, 0.14f, 0.03f, 0.94f});
  _toastText = kit.Label(toast->GetNode(), {.text = "",
                                            .size = 15,
                                            .color = {1, 0.86f, 0.55f, 1},
                                            .rect = {0, 0, 520, 40},
                                            .align = plat::TextAlign::MiddleCenter,
                                            .bold = true});
  _toastText->ReserveText(256);  // toasts in play then never allocate
  _toast = toast->GetNode();
  _toast->SetActive(false);

  plat::RectTransform* prompt = kit.Node(canvas, "Prompt", {300, 164, 680, 44});
  WidgetKit::Box(prompt, {0.05f, 0.12f, 0.22f, 0.94f});
  _promptText = kit.Label(prompt->GetNode(), {.text = "",
                                              .size = 17,
                                              .color = {0.75f, 0.9f, 1, 1},
                                              .rect = {0, 0, 680, 44},
                                              .align = plat::TextAlign::MiddleCenter,
                                              .bold = true});
  _promptText->ReserveText(256);
  _prompt = prompt->GetNode();
  _prompt->SetActive(false);
}

void PlayNotices::Dock(float left, float top) {
  for (plat::Node* n : {_hint, _toast, _prompt}) {
    auto* rt = n ? n->GetComponent<plat::RectTransform>() : nullptr;
    if (rt) rt->SetAnchors({left, top}, {left, top});
  }
}

void PlayNotices::ShowHint(bool on) { WidgetKit::SetActive(_hint, on); }

void PlayNotices::ShowToast(std::string_view message) {
  if (!_toast) return;
  _toastText->SetText(message);
  WidgetKit::SetActive(_toast, true);
  _toastTimer = ToastSeconds;
}

void PlayNotices::ShowPrompt(std::string_view text) {
  if (!_prompt) return;
  if (WidgetKit::TextOf(_promptText) != text) _promptText->SetText(text);
  WidgetKit::SetActive(_prompt, !text.empty());
}

void PlayNotices::Tick() {
  if (!_toast || !_toast->ActiveSelf()) return;
  _toastTimer -= plat::Time::UnscaledDeltaTime();
  if (_toastTimer <= 0) WidgetKit::SetActive(_toast, false);
}

void PlayNotices::Hide() {
  WidgetKit::SetActive(_hint, false);
  WidgetKit::SetActive(_toast, false);
  WidgetKit::SetActive(_prompt, false);
}

const std::string& PlayNotices::ToastText() const { return WidgetKit::TextOf(_toastText); }

const std::string& PlayNotices::PromptText() const {
  static const std::string none;
  return _prompt && _prompt->ActiveSelf() ? WidgetKit::TextOf(_promptText) : none;
}
