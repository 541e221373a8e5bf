/*
 * Builds three hidden banners once, then only switches them on and off and changes their text. The
 * hint and the prompt stay until told otherwise, while a toast sets a timer that Tick counts down,
 * so Tick has to run each frame for the toast to go.
 */
#include "ui/play_notices.h"

#include "data/text.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

namespace {
// A boxed line over the playfield, hidden until shown; its label is returned, its node set.
plat::Label* Banner(WidgetKit& kit, plat::Node* canvas, const char* name, UiRect rect, Color box, float size, Color ink,
                    std::string_view text, plat::Node*& node) {
  plat::RectTransform* rt = kit.Node(canvas, name, rect);
  WidgetKit::Box(rt, box);
  plat::Label* label = kit.Label(rt->GetNode(), {.text = text,
                                                 .size = size,
                                                 .color = ink,
                                                 .rect = {0, 0, rect.w, rect.h},
                                                 .align = plat::TextAlign::MiddleCenter,
                                                 .bold = true});
  node = rt->GetNode();
  node->SetActive(false);
  return label;
}
}  // namespace

void PlayNotices::Build(WidgetKit& kit, plat::Node* canvas) {
  Banner(kit, canvas, "Hint", {340, 74, 600, 38}, {0.03f, 0.19f, 0.13f, 0.94f}, 15, {0.62f, 0.95f, 0.77f, 1},
         Text::Get("hud.exit_open"), _hint);
  _toastText = Banner(kit, canvas, "Toast", {380, 120, 520, 40}, {0.35f, 0.14f, 0.03f, 0.94f}, 15, {1, 0.86f, 0.55f, 1},
                      "", _toast);
  _toastText->ReserveText(256);  // toasts in play then never allocate
  _promptText = Banner(kit, canvas, "Prompt", {300, 164, 680, 44}, {0.05f, 0.12f, 0.22f, 0.94f}, 17,
                       {0.75f, 0.9f, 1, 1}, "", _prompt);
  _promptText->ReserveText(256);
}

void PlayNotices::Dock(float left, float top) {
  for (plat::Node* n : {_hint, _toast, _prompt}) {
    auto* rt = n ? n->GetComponent<plat::RectTransform>() : nullptr;
    // Both anchors are the same point, so a banner is pinned there and not stretched between two.
    if (rt) rt->SetAnchors({left, top}, {left, top});
  }
}

void PlayNotices::ShowHint(bool on) { WidgetKit::SetActive(_hint, on); }

void PlayNotices::ShowToast(std::string_view message) {
  if (!_toast) return;
  _toastText->SetText(message);
  WidgetKit::SetActive(_toast, true);
  // A toast that comes while another shows takes its place with the full time; messages are not
  // queued.
  _toastTimer = ToastSeconds;
}

void PlayNotices::ShowPrompt(std::string_view text) {
  if (!_prompt) return;
  // The same prompt may be asked for again and again, so the label is written only when the text
  // differs.
  if (WidgetKit::TextOf(_promptText) != text) _promptText->SetText(text);
  WidgetKit::SetActive(_prompt, !text.empty());
}

void PlayNotices::Tick() {
  if (!_toast || !_toast->ActiveSelf()) return;
  // Unscaled time keeps the toast counting down when game time is slowed or stopped.
  _toastTimer -= plat::Time::UnscaledDeltaTime();
  if (_toastTimer <= 0) WidgetKit::SetActive(_toast, false);
}

// The toast's timer is left as it stands: Tick skips a hidden toast, and the next ShowToast sets
// the time afresh.
void PlayNotices::Hide() {
  WidgetKit::SetActive(_hint, false);
  WidgetKit::SetActive(_toast, false);
  WidgetKit::SetActive(_prompt, false);
}

// Unlike PromptText, this still gives the last message after the toast has gone.
const std::string& PlayNotices::ToastText() const { return WidgetKit::TextOf(_toastText); }

const std::string& PlayNotices::PromptText() const {
  // The result is a reference, so the empty text must outlive the call.
  static const std::string none;
  return _prompt && _prompt->ActiveSelf() ? WidgetKit::TextOf(_promptText) : none;
}
