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

const Color ChipBg{0.227f, 0.161f, 0.118f, 1};
const Color TimerCalm{0.52f, 0.93f, 0.75f, 1};
const Color TimerWarn{1, 0.45f, 0.4f, 1};
const Color FeastFill{0.96f, 0.62f, 0.04f, 1};
const Color FeastFull{0.99f, 0.85f, 0.3f, 1};
const Color BadgeCooling{0.12f, 0.14f, 0.17f, 1};
const Color BadgeTextCooling{0.55f, 0.58f, 0.62f, 1};
const Color DashReady{0.05f, 0.2f, 0.3f, 1};
const Color DashTextReady{0.49f, 0.83f, 0.99f, 1};
const Color GhostReady{0.3f, 0.18f, 0.02f, 1};
const Color GhostTextReady{0.99f, 0.85f, 0.45f, 1};
const Color MutedGlyph{0.5f, 0.45f, 0.42f, 1};
constexpr float DashCooldown = 4;  // seconds; the HUD shows ratio x this
constexpr float DecoyCooldown = 10;
constexpr float ToastSeconds = 2.6f;

// Seconds with one decimal, halves away from zero.
// Seconds left as shown, up to the next tenth: a cooldown never reads 0.0 while it still runs.
float OneDecimal(float v) { return std::max(0.0f, std::ceil(v * 10.0f - 0.01f) / 10.0f); }

Color Scaled(Color c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, alpha}; }
}  // namespace

// ---- building --------------------------------------------------------------------------------

// A label that follows its chip's size, `left` and `right` units in from its sides.
static void FillChip(plat::Label* label, float left, float right) {
  auto* rt = label->GetNode()->GetComponent<plat::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsets({left, 0}, {-right, 0});
}

void Hud::BuildTopBar(plat::Node* canvas) {
  _hudRoot = Stretch(canvas, "HudRoot")->GetNode();
  // Docked across the top of the playfield's view and its row laid out by LayoutTopBar.
  _topBar = Node(_hudRoot, "TopBar", 0, 0, 1280, 58);
  Box(_topBar, {0.153f, 0.106f, 0.078f, 0.98f});
  plat::Node* b = _topBar->GetNode();
  auto* border = Node(b, "border", 0, 56, 1280, 2);
  border->SetAnchors({0, 1}, {1, 1});
  border->sizeDelta.x = 0;
  Box(border, {0.55f, 0.32f, 0.06f, 0.9f});
  _barSlots.clear();
  auto slot = [&](plat::RectTransform* chip, plat::Label* text, float gap, float pad, bool flexible,
                  std::vector<std::string> samples, float growFrom = 0) {
    _barSlots.push_back({chip, text, gap, chip->sizeDelta.x, pad, flexible, std::move(samples), growFrom, 0, {}, {}});
  };

  plat::RectTransform* level = Node(b, "LevelChip", 14, 10, 300, 38);
  Box(level, ChipBg);
  _levelText = Label(level->GetNode(), "第 1 关  台面早餐", 17, GameConfig::TextAmber, 12, 0, 290, 38,
                     TextAlign::MiddleLeft, true);
  FillChip(_levelText, 12, -2);
  std::vector<std::string> names;
  for (int n = 1; n <= Levels::Count(); ++n)
    names.push_back("第 " + std::to_string(n) + " 关  " + Levels::Get(n)->Name);
  slot(level, _levelText, 14, 20, true, names);

  plat::RectTransform* timer = Node(b, "TimerChip", 322, 10, 96, 38);
  Box(timer, ChipBg);
  _timerText = Label(timer->GetNode(), "01:05", 19, TimerCalm, 0, 0, 96, 38, TextAlign::MiddleCenter, true);
  FillChip(_timerText, 0, 0);
  slot(timer, _timerText, 8, 12, false, {"00:00"});

  _feastBox = Node(b, "FeastBox", 430, 12, 268, 34);
  _feastBg = Node(_feastBox->GetNode(), "feast_bg", 0, 8, 250, 20);
  Box(_feastBg, {0, 0, 0, 0.65f});
  _feastFill = Node(_feastBg->GetNode(), "feast_fill", 2, 2, 246, 16);
  _feastFillImage = Box(_feastFill, FeastFill);
  _feastLabel = Label(_feastBg->GetNode(), "饱食 0%", 11, Color::White(), 0, 0, 250, 20, TextAlign::MiddleCenter, true);
  FillChip(_feastLabel, 0, 0);
  slot(_feastBox, _feastLabel, 12, 30, true, {"饱食 100%", "可以逃跑！"});

  plat::RectTransform* dash = Node(b, "DashBadge", 704, 14, 84, 30);
  _dashBadge = Box(dash, DashReady);
  _dashText = Label(dash->GetNode(), "闪现 [空格]", 10, DashTextReady, 0, 0, 84, 30, TextAlign::MiddleCenter, true);
  FillChip(_dashText, 0, 0);
  slot(dash, _dashText, 6, 10, false, {"闪现 [空格]", "闪现 4.0 秒"}, 30);
  plat::RectTransform* ghost = Node(b, "GhostBadge", 796, 14, 84, 30);
  _ghostBadge = Box(ghost, GhostReady);
  _ghostText = Label(ghost->GetNode(), "幽灵 [E]", 10, GhostTextReady, 0, 0, 84, 30, TextAlign::MiddleCenter, true);
  FillChip(_ghostText, 0, 0);
  slot(ghost, _ghostText, 8, 10, false, {"幽灵 [E]", "幽灵 10.0 秒"}, 30);

  plat::RectTransform* score = Node(b, "ScoreBox", 900, 10, 190, 38);
  Box(score, ChipBg);
  _scoreText =
      Label(score->GetNode(), "得分 0", 18, {0.98f, 0.8f, 0.18f, 1}, 0, 0, 190, 38, TextAlign::MiddleCenter, true);
  FillChip(_scoreText, 0, 0);
  slot(score, _scoreText, 20, 16, true, {"得分 00000"});

  plat::Button* menu = MakeButton(
      b, "菜单", 1104, 10, 92, 38, {0.85f, 0.5f, 0.05f, 1}, {0.08f, 0.06f, 0.04f, 1}, [this] { _game->TogglePause(); },
      16);
  slot(menu->GetNode()->GetComponent<plat::RectTransform>(),
       menu->GetNode()->FindChild("label")->GetComponent<plat::Label>(), 14, 12, false, {"菜单"});

  // The mute glyphs are plain buttons: platform tints, no click sound. Each carries a word under
  // its sign, so the two are told apart without trying them, where the bar is tall enough for it.
  auto glyph = [&](const char* name, std::string full, std::string compact, float x, float gap,
                   std::function<void()> onClick) {
    plat::RectTransform* rt = Node(b, name, x, 10, 30, 38);
    plat::Image* bg = Box(rt, ChipBg);
    bg->raycastTarget = true;
    auto* button = rt->GetNode()->AddComponent<plat::Button>();
    button->targetGraphic = bg;
    button->AddOnClick(std::move(onClick));
    plat::Label* label =
        Label(rt->GetNode(), full, 15, GameConfig::TextAmber, 0, 0, 30, 38, TextAlign::MiddleCenter, true);
    FillChip(label, 0, 0);
    slot(rt, label, gap, 6, false, {full}, 38);
    _barSlots.back().MaxHeight = 54;
    _barSlots.back().Full = full;
    _barSlots.back().Compact = compact;
    return label;
  };
  _muteMusicLabel = glyph("MuteMusic", "♪\n<size=9>音乐</size>", "♪", 1206, 10, [this] { ToggleMusic(); });
  _muteSfxLabel = glyph("MuteSfx", "◎\n<size=9>音效</size>", "◎", 1240, 4, [this] { ToggleSfx(); });
  RefreshMuteLabels();
}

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
  char buf[160];
  if (_levelText) {
    std::snprintf(buf, sizeof buf, "第 %d 关  %s", level, levelName.c_str());
    _levelText->SetText(buf);
  }
  if (_timerText) {
    int s = std::max(0, int(std::ceil(timeLeft)));
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    _timerText->SetText(buf);
    _timerText->color = timeLeft < 10 ? TimerWarn : TimerCalm;
  }
  if (_scoreText) {
    std::snprintf(buf, sizeof buf, "得分 %d", score);
    _scoreText->SetText(buf);
  }
  float q = foodQuota < 1 ? 1 : foodQuota;
  if (_feastFill) {
    _feastRatio = plat::Clamp01(foodProgress / q);
    _feastFill->sizeDelta.x = _feastWidth * _feastRatio;
    if (_feastFillImage) _feastFillImage->color = escapeUnlocked ? FeastFull : FeastFill;
  }
  if (_feastLabel) {
    if (escapeUnlocked) {
      _feastLabel->SetText("可以逃跑！");
      _feastLabel->color = {0.14f, 0.08f, 0.02f, 1};
    } else {
      std::snprintf(buf, sizeof buf, "饱食 %d%%", int(std::floor(foodProgress * 100 / q)));
      _feastLabel->SetText(buf);
      _feastLabel->color = Color::White();
    }
  }
  auto badge = [&](plat::Image* bg, plat::Label* text, float ratio, float cooldown, const char* name, const char* key,
                   Color readyBg, Color readyText) {
    bool cooling = ratio > 0;
    if (bg) bg->color = cooling ? BadgeCooling : readyBg;
    if (!text) return;
    text->color = cooling ? BadgeTextCooling : readyText;
    if (cooling)
      std::snprintf(buf, sizeof buf, "%s %.1f 秒", name, OneDecimal(ratio * cooldown));
    else
      std::snprintf(buf, sizeof buf, "%s %s", name, key);
    text->SetText(buf);
  };
  badge(_dashBadge, _dashText, dashRatio, DashCooldown, "闪现", "[空格]", DashReady, DashTextReady);
  badge(_ghostBadge, _ghostText, decoyRatio, DecoyCooldown, "幽灵", "[E]", GhostReady, GhostTextReady);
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
  if (_muteMusicLabel) _muteMusicLabel->color = musicOff ? MutedGlyph : GameConfig::TextAmber;
  if (_muteSfxLabel) _muteSfxLabel->color = sfxOff ? MutedGlyph : GameConfig::TextAmber;
  _pause.ShowSound(musicOff, sfxOff);
}
