#include "ui/top_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/levels.h"
#include "data/settings.h"
#include "data/text.h"
#include "platform/text/font_library.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/screen_fit.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;

const Color TimerCalm{0.52f, 0.93f, 0.75f, 1};
const Color TimerWarn{1, 0.45f, 0.4f, 1};
const Color FeastFill{0.96f, 0.62f, 0.04f, 1};
const Color FeastFull{0.99f, 0.85f, 0.3f, 1};
const Color BadgeTextCooling{0.55f, 0.58f, 0.62f, 1};
const Color DashReady{0.49f, 0.83f, 0.99f, 1};
const Color GhostReady{0.99f, 0.85f, 0.45f, 1};
const Color RingTrack{1, 1, 1, 0.14f};
const Color MutedGlyph{0.5f, 0.45f, 0.42f, 1};
const Color ScoreGold{0.98f, 0.8f, 0.18f, 1};

constexpr float RowCentre = 28;                   // units from the bar's top: where every pod centres
constexpr float RowMax = 52;                      // a pod that grows for its text stops short of the bar's edges
constexpr float EndGap = 10;                      // units after the last glyph button
constexpr float FeastCentre = 17;                 // units from the feast pod's top to its bar's centre
constexpr float Icon = 24;                        // a pod's icon, units square
constexpr float IconLeft = 7;                     // the icon's left edge in its pod
constexpr float AfterIcon = IconLeft + Icon + 5;  // where a pod's text or bar starts
constexpr float FeastRight = 10;                  // the feast pod's room right of its bar
constexpr float FlashSeconds = 1.2f, FlashPeriod = 0.3f;

// A label that follows its pod's size, `left` and `right` units in from its sides.
void FillChip(plat::Label* label, float left, float right) {
  auto* rt = label->GetNode()->GetComponent<plat::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsets({left, 0}, {-right, 0});
}

// A bold label filling a w x h pod.
LabelSpec ChipText(std::string_view text, float size, Color color, float w, float h) {
  return {
      .text = text, .size = size, .color = color, .rect = {0, 0, w, h}, .align = TextAlign::MiddleCenter, .bold = true};
}

// The table's pattern with "{0}", "{1}" ... filled in, written into buf: the bar is redrawn every
// frame of play and makes no heap allocations doing it.
std::string_view FormatInto(char* buf, size_t size, std::string_view pattern,
                            std::initializer_list<std::string_view> args) {
  size_t n = 0;
  auto put = [&](std::string_view piece) {
    const size_t k = std::min(piece.size(), size - 1 - n);
    std::memcpy(buf + n, piece.data(), k);
    n += k;
  };
  for (size_t i = 0; i < pattern.size();) {
    const bool slot = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
                      size_t(pattern[i + 1] - '0') < args.size();
    put(slot ? args.begin()[pattern[i + 1] - '0'] : pattern.substr(i, 1));
    i += slot ? 3 : 1;
  }
  buf[n] = 0;
  return {buf, n};
}

// The skill's name and its key (or that it is ready) when ready, its seconds left while cooling.
std::string_view SkillInto(char* buf, size_t size, std::string_view name, std::string_view ready, float ratio,
                           float cooldown) {
  if (ratio <= 0) return FormatInto(buf, size, "{0} {1}", {Text::Get(name), ready});
  char seconds[16], left[48];
  std::snprintf(seconds, sizeof seconds, "%.1f", WidgetKit::SecondsShown(ratio * cooldown));
  return FormatInto(buf, size, "{0} {1}",
                    {Text::Get(name), FormatInto(left, sizeof left, Text::Get("hud.seconds"), {seconds})});
}

// A dark inset on the shelf that holds an icon and a number.
plat::RectTransform* Pod(WidgetKit& kit, plat::Node* bar, const char* name, UiRect rect) {
  plat::RectTransform* pod = kit.Node(bar, name, rect);
  WidgetKit::Sliced(pod, "hud_pod", 10.0f / 32, 10);
  return pod;
}

// The pod's icon, kept at the left and centred on the pod's height however tall it grows.
plat::RectTransform* PodIcon(plat::RectTransform* pod, const SpritePtr& sprite, Color color) {
  auto* rt = pod->GetNode()->CreateChild("icon")->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = {IconLeft, 0};
  rt->sizeDelta = {Icon, Icon};
  WidgetKit::Picture(rt, sprite, color);
  return rt;
}
}  // namespace

// ---- building --------------------------------------------------------------------------------

void TopBar::Build(WidgetKit& kit, plat::Node* canvas, Actions actions) {
  _root = kit.Stretch(canvas, "HudRoot")->GetNode();
  _place = _root->SiblingIndex();
  // One shelf docked across the top of the playfield's view, its row laid out by Layout.
  _bar = kit.Node(_root, "TopBar", {0, 0, 1280, 58});
  WidgetKit::Sliced(_bar, "hud_shelf", 0.25f, 8);
  plat::Node* b = _bar->GetNode();
  _slots.clear();
  auto slot = [&](plat::RectTransform* chip, plat::Label* text, float gap, float pad, bool flexible,
                  std::vector<std::string> samples, float growFrom = 0) {
    _slots.push_back({chip, text, gap, chip->sizeDelta.x, pad, flexible, std::move(samples), {}, growFrom, 0, {}, {}});
  };

  plat::RectTransform* level = Pod(kit, b, "LevelChip", {14, 9, 280, 38});
  _levelText = kit.Label(level->GetNode(), {.text = Text::Format("hud.level", {"1", ""}),
                                            .size = 16,
                                            .color = GameConfig::TextAmber,
                                            .rect = {12, 0, 270, 38},
                                            .align = TextAlign::MiddleLeft,
                                            .bold = true});
  FillChip(_levelText, 12, -2);
  std::vector<std::string> names;
  _levelShort.clear();
  for (int n = 1; n <= Levels::Count(); ++n) {
    names.push_back(Text::Format("hud.level", {std::to_string(n), Levels::Get(n)->ShownName()}));
    _levelShort.push_back(Text::Format("hud.level_short", {std::to_string(n)}));
  }
  slot(level, _levelText, 14, 20, true, names, 38);

  plat::RectTransform* timer = Pod(kit, b, "TimerChip", {302, 9, 112, 38});
  PodIcon(timer, Art::Single("hud_clock"), Color::White());
  _timerText = kit.Label(timer->GetNode(), ChipText("01:05", 19, TimerCalm, 112, 38));
  FillChip(_timerText, AfterIcon, 8);
  slot(timer, _timerText, 8, AfterIcon + 12, false, {"00:00"}, 38);

  _feastBox = Pod(kit, b, "FeastBox", {422, 9, 280, 38});
  PodIcon(_feastBox, Art::Single("hud_belly"), Color::White());
  _feastBg = kit.Node(_feastBox->GetNode(), "feast_bg", {AfterIcon, 9, 234, 20});
  WidgetKit::Box(_feastBg, {0, 0, 0, 0.65f});
  _feastFill = kit.Node(_feastBg->GetNode(), "feast_fill", {2, 2, 230, 16});
  _feastFillImage = WidgetKit::Box(_feastFill, FeastFill);
  _feastLabel = kit.Label(_feastBg->GetNode(), ChipText(Text::Format("hud.feast", {"0"}), 11, Color::White(), 234, 20));
  FillChip(_feastLabel, 0, 0);
  slot(_feastBox, _feastLabel, 8, AfterIcon + FeastRight + 30, true,
       {Text::Format("hud.feast", {"100"}), std::string(Text::Get("hud.escape"))});

  // Each skill's pod carries a ring that fills back up as its cooldown runs out.
  auto skill = [&](const char* name, std::string_view ready, std::string_view cooling, Color colour, Skill& out) {
    plat::RectTransform* pod = Pod(kit, b, name, {0, 11, 104, 34});
    plat::RectTransform* ring = PodIcon(pod, Art::Single("hud_ring"), RingTrack);
    auto* fill = ring->GetNode()->CreateChild("ring_fill")->AddComponent<plat::RectTransform>();
    fill->Stretch();
    out.Ring = WidgetKit::Picture(fill, Art::Single("hud_ring"), colour);
    out.Ring->type = plat::ImageType::Filled;
    out.Ring->fillOrigin = plat::FillOrigin::Top;
    out.Text = kit.Label(pod->GetNode(), ChipText(ready, 11, colour, 104, 34));
    out.Ready = colour;
    FillChip(out.Text, AfterIcon - 2, 6);
    slot(pod, out.Text, 6, AfterIcon + 10, false, {std::string(ready), std::string(cooling)}, 34);
    // Crowded, the pod shows the name alone and, while cooling, the seconds alone: its ring says the rest.
    _slots.back().Short = {std::string(Text::Get(name == std::string_view("DashBadge") ? "hud.dash" : "hud.ghost")),
                           Text::Format("hud.seconds", {"10.0"})};
  };
  char ready[64], cooling[64];
  skill("DashBadge", SkillInto(ready, sizeof ready, "hud.dash", Text::Get("hud.dash_key"), 0, 0),
        SkillInto(cooling, sizeof cooling, "hud.dash", Text::Get("hud.dash_key"), 1, GameConfig::DashCooldown),
        DashReady, _dash);
  skill("GhostBadge", SkillInto(ready, sizeof ready, "hud.ghost", Text::Get("hud.ghost_key"), 0, 0),
        SkillInto(cooling, sizeof cooling, "hud.ghost", Text::Get("hud.ghost_key"), 1, GameConfig::DecoyCooldown),
        GhostReady, _ghost);

  plat::RectTransform* score = Pod(kit, b, "ScoreBox", {0, 9, 150, 38});
  PodIcon(score, Art::Single("hud_coin"), Color::White());
  _scoreText = kit.Label(score->GetNode(), ChipText("0", 19, ScoreGold, 150, 38));
  FillChip(_scoreText, AfterIcon, 10);
  slot(score, _scoreText, 14, AfterIcon + 16, true, {"00000"}, 38);

  // The menu is a small pause sign: the kit's quiet button, so it clicks like every menu button
  // but does not outshine the play.
  plat::Button* menu = kit.MakeButton(b, {.text = std::string(Text::Get("hud.menu")),
                                          .size = 12,
                                          .rect = {0, 9, 40, 40},
                                          .onClick = std::move(actions.menu),
                                          .role = ButtonRole::Secondary});
  if (plat::Label* label = WidgetKit::LabelOn(menu)) label->SetText("");
  auto* sign = WidgetKit::Centred(menu->GetNode(), "icon", {20, 18}, {15, 18});
  WidgetKit::Picture(sign, Art::Single("hud_pause"), Color::White());
  slot(menu->GetNode()->GetComponent<plat::RectTransform>(), nullptr, 12, 0, false, {});

  // The mute glyphs are plain buttons: platform tints, no click sound. Each carries a word under
  // its sign, so the two are told apart without trying them, where the bar is tall enough for it.
  auto glyph = [&](const char* name, const std::string& full, std::string compact, float gap,
                   std::function<void()> onClick) {
    plat::RectTransform* rt = Pod(kit, b, name, {0, 9, 32, 38});
    auto* bg = rt->GetNode()->GetComponent<plat::Image>();
    bg->raycastTarget = true;
    auto* button = rt->GetNode()->AddComponent<plat::Button>();
    button->targetGraphic = bg;
    button->AddOnClick(std::move(onClick));
    plat::Label* label = kit.Label(rt->GetNode(), ChipText(full, 15, GameConfig::TextAmber, 32, 38));
    FillChip(label, 0, 0);
    slot(rt, label, gap, 8, false, {full}, 38);
    _slots.back().MaxHeight = 54;
    _slots.back().Full = full;
    _slots.back().Compact = std::move(compact);
    return label;
  };
  auto word = [](std::string_view id) { return "\n<size=9>" + std::string(Text::Get(id)) + "</size>"; };
  _muteMusic = glyph("MuteMusic", "♪" + word("hud.music"), "♪", 10, std::move(actions.music));
  _muteSfx = glyph("MuteSfx", "◎" + word("hud.sfx"), "◎", 4, std::move(actions.sfx));
}

// ---- screen shape ----------------------------------------------------------------------------

void TopBar::Dock(float left, float right, float top) {
  _bar->SetAnchors({left, top}, {right, top});
  _bar->sizeDelta = {0, ScreenFit::BarUnits};
}

void TopBar::Layout(const ScreenFit& fit, plat::Font* font) {
  const float s = fit.Scale;
  plat::TextStyle style;
  style.font = font ? font : plat::UiFonts().Builtin();
  style.scale = s;
  style.minPixels = fit.MinTextPixels;
  style.wrap = false;

  // Each chip is as wide as its reference or its widest text, whichever is more; when that
  // overflows the bar, the flexible chips give back what they have beyond their own text. Where even
  // that overflows (a small phone), the level chip drops the level's name and the gaps halve.
  std::vector<float> need(_slots.size()), width(_slots.size());
  float gapScale = 1;
  for (bool compact : {false, true}) {
    _levelCompact = compact;
    gapScale = compact ? 0.5f : 1;
    float total = EndGap * gapScale, slack = 0;
    for (size_t i = 0; i < _slots.size(); ++i) {
      Slot& b = _slots[i];
      float text = 0;
      if (b.Text) {
        style.size = b.Text->FontSize();
        style.bold = b.Text->Bold();
        if (!b.Full.empty()) {
          bool fits = plat::MeasureText(b.Full, style).y / s + 2 <= b.MaxHeight;
          b.Samples = {fits ? b.Full : b.Compact};
          b.Text->SetText(b.Samples.front());
        }
        const std::vector<std::string>& samples = !compact               ? b.Samples
                                                  : b.Text == _levelText ? _levelShort
                                                  : b.Short.empty()      ? b.Samples
                                                                         : b.Short;
        for (const std::string& sample : samples) text = std::max(text, plat::MeasureText(sample, style).x / s);
      }
      need[i] = text + b.Pad;
      width[i] = std::max(b.Width, need[i]);
      total += b.Gap * gapScale + width[i];
      if (b.Flexible) slack += width[i] - need[i];
    }
    float excess = total - GameConfig::CanvasWidth;
    if (excess > 0 && slack > 0) {
      float share = std::min(1.0f, excess / slack);
      for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].Flexible) width[i] -= (width[i] - need[i]) * share;
      excess -= std::min(excess, slack);
    }
    if (excess <= 0) break;
  }

  float x = 0;
  for (size_t i = 0; i < _slots.size(); ++i) {
    const Slot& b = _slots[i];
    x += b.Gap * gapScale;
    b.Chip->anchoredPosition.x = x;
    b.Chip->sizeDelta.x = width[i];
    x += width[i];
    if (b.Height > 0 && b.Text) {
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      float line = plat::MeasureText(b.Samples.front(), style).y / s + 2;
      float h = std::clamp(line, b.Height, b.MaxHeight > 0 ? b.MaxHeight : RowMax);
      b.Chip->sizeDelta.y = h;
      b.Chip->anchoredPosition.y = -(RowCentre - h / 2);
    }
  }
  // The feast bar fills its box but for the box's spare right end, and grows to hold its label.
  float h = 20;
  for (const Slot& b : _slots) {
    if (b.Chip != _feastBox || !b.Text) continue;
    style.size = b.Text->FontSize();
    style.bold = b.Text->Bold();
    h = std::clamp(plat::MeasureText(b.Samples.front(), style).y / s + 2, 20.0f, RowMax);
  }
  float w = _feastBox->sizeDelta.x - AfterIcon - FeastRight;
  _feastBg->sizeDelta = {w, h};
  _feastBg->anchoredPosition.y = -(FeastCentre - h / 2);
  _feastWidth = w - 4;
  _feastFill->sizeDelta = {_feastWidth * _feastRatio, h - 4};
}

void TopBar::PlaceOver(plat::Node* pausePanel, bool over) {
  if (!_root || !pausePanel) return;
  const size_t bar = _root->SiblingIndex(), pause = pausePanel->SiblingIndex();
  if (over && bar < pause)
    _root->SetSiblingIndex(pause);
  else if (!over && bar > pause)
    _root->SetSiblingIndex(_place);
}

// ---- per frame -------------------------------------------------------------------------------

void TopBar::Show(const BarReadout& r) {
  char buf[160], num[32];
  std::snprintf(num, sizeof num, "%d", r.level);
  if (r.level <= 0)  // a night of its own, such as the daily kitchen: its name alone
    _levelText->SetText(r.levelName);
  else if (_levelCompact)  // too narrow for the name
    _levelText->SetText(FormatInto(buf, sizeof buf, Text::Get("hud.level_short"), {num}));
  else
    _levelText->SetText(FormatInto(buf, sizeof buf, Text::Get("hud.level"), {num, r.levelName}));
  int s = std::max(0, int(std::ceil(r.timeLeft)));
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  _timerText->SetText(buf);
  _timerText->color = r.timeLeft < 10 ? TimerWarn : TimerCalm;
  std::snprintf(buf, sizeof buf, "%d", r.score);
  _scoreText->SetText(buf);
  float q = r.quota < 1 ? 1 : r.quota;
  _feastRatio = plat::Clamp01(r.food / q);
  _feastFill->sizeDelta.x = _feastWidth * _feastRatio;
  ShowFeastColour(r.escapeUnlocked);
  if (r.escapeUnlocked) {
    _feastLabel->SetText(Text::Get("hud.escape"));
    _feastLabel->color = {0.14f, 0.08f, 0.02f, 1};
  } else {
    std::snprintf(num, sizeof num, "%d", int(std::floor(r.food * 100 / q)));
    _feastLabel->SetText(FormatInto(buf, sizeof buf, Text::Get("hud.feast"), {num}));
    _feastLabel->color = Color::White();
  }
  auto badge = [&](Skill& skill, float ratio, float cooldown, std::string_view name, std::string_view key) {
    const bool cooling = ratio > 0;
    skill.Text->color = cooling ? BadgeTextCooling : skill.Ready;
    if (!_levelCompact) {
      skill.Text->SetText(SkillInto(buf, sizeof buf, name, key, ratio, cooldown));
    } else if (!cooling) {
      skill.Text->SetText(Text::Get(name));
    } else {
      char seconds[16];
      std::snprintf(seconds, sizeof seconds, "%.1f", WidgetKit::SecondsShown(ratio * cooldown));
      skill.Text->SetText(FormatInto(buf, sizeof buf, Text::Get("hud.seconds"), {seconds}));
    }
    // The ring fills back up clockwise from the top as the cooldown runs out.
    skill.Ring->fillAmount = 1 - plat::Clamp01(ratio);
    skill.Ring->color = cooling ? Color{skill.Ready.r, skill.Ready.g, skill.Ready.b, 0.6f} : skill.Ready;
  };
  badge(_dash, r.dashRatio, GameConfig::DashCooldown, "hud.dash", _dashReady);
  badge(_ghost, r.decoyRatio, GameConfig::DecoyCooldown, "hud.ghost", _ghostReady);
}

void TopBar::SetReadyWords(std::string dash, std::string ghost) {
  _dashReady = std::move(dash);
  _ghostReady = std::move(ghost);
}

// Full, the bar flashes a few times from its gold to white and then stays gold; with reduced
// motion it turns gold at once.
void TopBar::ShowFeastColour(bool full) {
  const double now = plat::Time::Now();
  if (!full) {
    _fullSince = -1;
    _feastFillImage->color = FeastFill;
    return;
  }
  if (_fullSince < 0) _fullSince = now;
  const float t = float(now - _fullSince);
  float flash = 0;
  if (!Settings::Current().reducedMotion && t < FlashSeconds)
    flash = 0.5f - 0.5f * std::cos(2 * 3.14159265f * t / FlashPeriod);
  const Color white = Color::White();
  _feastFillImage->color = {FeastFull.r + (white.r - FeastFull.r) * flash,
                            FeastFull.g + (white.g - FeastFull.g) * flash,
                            FeastFull.b + (white.b - FeastFull.b) * flash, 1};
}

bool TopBar::Flashing() const { return _fullSince >= 0 && plat::Time::Now() - _fullSince < FlashSeconds; }

void TopBar::ShowMuted(bool musicOff, bool sfxOff) {
  if (_muteMusic) _muteMusic->color = musicOff ? MutedGlyph : GameConfig::TextAmber;
  if (_muteSfx) _muteSfx->color = sfxOff ? MutedGlyph : GameConfig::TextAmber;
}
