// The in-play bar, the escape hint, the toast, the touch controls and what feeds them each frame.
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "game/levels.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"
#include "ui/menu_actions.h"

namespace {
using plat::TextAlign;

constexpr float DashCooldown = 4;  // seconds; the HUD shows ratio x this
constexpr float DecoyCooldown = 10;
constexpr float ToastSeconds = 2.6f;

// Seconds with one decimal, halves away from zero.
// Seconds left as shown, up to the next tenth: a cooldown never reads 0.0 while it still runs.
float OneDecimal(float v) { return std::max(0.0f, std::ceil(v * 10.0f - 0.01f) / 10.0f); }

Color Scaled(Color c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, alpha}; }
}  // namespace

// ---- building --------------------------------------------------------------------------------

void Hud::BuildHint(plat::Node* canvas) {
  plat::RectTransform* hint = Node(canvas, "Hint", 340, 74, 600, 38);
  Box(hint, {0.03f, 0.19f, 0.13f, 0.94f});
  Label(hint->GetNode(), "饱食已满！右下角裂开了个出口，快钻进去！", 15, {0.62f, 0.95f, 0.77f, 1}, 0, 0, 600, 38,
        TextAlign::MiddleCenter, true);
  _hint = hint->GetNode();
  _hint->SetActive(false);

  plat::RectTransform* toast = Node(canvas, "Toast", 380, 120, 520, 40);
  Box(toast, {0.35f, 0.14f, 0.03f, 0.94f});
  _toastText = Label(toast->GetNode(), "", 15, {1, 0.86f, 0.55f, 1}, 0, 0, 520, 40, TextAlign::MiddleCenter, true);
  _toastText->ReserveText(256);  // toasts in play then never allocate
  _toast = toast->GetNode();
  _toast->SetActive(false);
}

void Hud::BuildTouch(plat::Node* canvas) {
  _touchRoot = Stretch(canvas, "TouchControls")->GetNode();
  // The pad keeps its cross and the skills their column; ApplyFit docks and scales both.
  plat::Node* pad = (_padDock = Dock(_touchRoot, "PadDock", {0, 0}, ScreenFit::PadUnits))->GetNode();
  _up = PadButton(pad, "▲", 52, 0);
  _left = PadButton(pad, "◀", 0, 60);
  _right = PadButton(pad, "▶", 104, 60);
  _down = PadButton(pad, "▼", 52, 120);
  plat::Node* skills = (_skillDock = Dock(_touchRoot, "SkillDock", {1, 0}, ScreenFit::SkillUnits))->GetNode();
  _dashSkill = SkillButton(skills, "dash", "闪现", {0.16f, 0.66f, 0.98f, 1}, 0, 0, [this] { _dashQueued = true; });
  _ghostSkill = SkillButton(skills, "ghost", "幽灵", {0.98f, 0.75f, 0.16f, 1}, 0, 114, [this] { _decoyQueued = true; });
  _touchRoot->SetActive(plat::Input::IsMobilePlatform() || ForceTouch);
}

// ---- touch input -----------------------------------------------------------------------------

bool Hud::TouchControlsVisible() const { return _touchRoot && _touchRoot->ActiveInHierarchy(); }

void Hud::TickInput() {
  Vec2 move;
  if (_up && _up->Held) move += {0, 1};
  if (_down && _down->Held) move += {0, -1};
  if (_left && _left->Held) move += {-1, 0};
  if (_right && _right->Held) move += {1, 0};
  _moveAxis = move;
  _dashPressed = _dashQueued;
  _decoyPressed = _decoyQueued;
  _dashQueued = _decoyQueued = false;
}

// ---- per frame -------------------------------------------------------------------------------

void Hud::UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                    float decoyRatio, bool escapeUnlocked, const std::string& levelName, bool /*isHiding*/) {
  _topBar.Show({.food = foodProgress,
                .quota = foodQuota,
                .level = level,
                .timeLeft = timeLeft,
                .score = score,
                .dashRatio = dashRatio,
                .decoyRatio = decoyRatio,
                .escapeUnlocked = escapeUnlocked,
                .levelName = levelName});
  UpdateSkillButton(&_dashSkill, dashRatio, DashCooldown);
  UpdateSkillButton(&_ghostSkill, decoyRatio, DecoyCooldown);
  TickToast();
  SetActive(_hint, escapeUnlocked);
}

void Hud::UpdateSkillButton(::SkillButton* b, float ratio, float cooldown) {
  if (!b || !b->Root) return;
  b->Phase += plat::Time::UnscaledDeltaTime();
  bool ready = ratio <= 0;
  float pulse = 0.5f + 0.5f * std::sin(5 * b->Phase);
  if (b->Pie) {
    b->Pie->fillAmount = ready ? 0 : ratio;
    b->Pie->color = ready ? Color{0, 0, 0, 0} : Color{0, 0, 0, 0.6f};
  }
  if (b->Glow) b->Glow->color = b->Tint.WithAlpha(ready ? 0.14f + 0.16f * pulse : 0.04f);
  if (b->Rim) b->Rim->color = b->Tint.WithAlpha(ready ? 0.55f + 0.35f * pulse : 0.22f);
  if (b->Face) b->Face->color = Scaled(b->Tint, ready ? 0.42f : 0.16f, 0.95f);
  if (b->DigitsBack) b->DigitsBack->color.a = ready ? 0 : 0.8f;
  if (!b->CooldownText) return;
  if (ready) {
    b->CooldownText->SetText("");
    b->CooldownText->color = {1, 1, 1, 0};
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", OneDecimal(ratio * cooldown));
  b->CooldownText->SetText(buf);
  b->CooldownText->color = {1, 1, 1, 0.95f};
}

void Hud::ShowToast(std::string_view message) {
  if (!_toast) return;
  if (_toastText) _toastText->SetText(message);
  SetActive(_toast, true);
  _toastTimer = ToastSeconds;
}

void Hud::TickToast() {
  if (!_toast || !_toast->ActiveSelf()) return;
  _toastTimer -= plat::Time::UnscaledDeltaTime();
  if (_toastTimer <= 0) SetActive(_toast, false);
}

// ---- audio toggles ---------------------------------------------------------------------------

void Hud::ToggleMusic() {
  if (Sfx* s = Sfx::Instance) s->SetMusicMuted(!s->MusicMuted());
  RefreshMuteLabels();
}

void Hud::ToggleSfx() {
  if (Sfx* s = Sfx::Instance) s->SetSfxMuted(!s->SfxMuted());
  RefreshMuteLabels();
}

void Hud::RefreshMuteLabels() {
  Sfx* s = Sfx::Instance;
  const bool musicOff = s && s->MusicMuted(), sfxOff = s && s->SfxMuted();
  _topBar.ShowMuted(musicOff, sfxOff);
  _pause.ShowSound(musicOff, sfxOff);
}
