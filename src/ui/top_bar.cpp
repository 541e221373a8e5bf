/*
 * Builds the row of chips across the top, fits it to a screen and writes the game's numbers into
 * it. Build records each chip in _slots from left to right, Layout measures their sample texts and
 * sets widths, heights and positions, and Show changes only texts, colours and the feast fill.
 * Layout and Show share _feastWidth and _feastRatio, so either can run after the other and the
 * fill stays right. Build must come before Dock, Layout and Show, which use its nodes unchecked.
 */
#include "ui/top_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/levels.h"
#include "platform/text/font_library.h"
#include "platform/ui/ui.h"
#include "ui/screen_fit.h"
#include "ui/widget_kit.h"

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

// Half of the bar's 58 units.
constexpr float RowCentre = 29;    // units from the bar's top: where every chip centres
constexpr float RowMax = 38;       // a chip that grows for its text stops at the row's height
constexpr float EndGap = 10;       // units after the last glyph button
constexpr float FeastCentre = 18;  // units from the feast box's top to its bar's centre

// A label that follows its chip's size, `left` and `right` units in from its sides.
void FillChip(plat::Label* label, float left, float right) {
  auto* rt = label->GetNode()->GetComponent<plat::RectTransform>();
  // Anchored to both corners, the label takes its size from the chip, so Layout only has to resize
  // the chip. This replaces the rect the label was built with.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsets({left, 0}, {-right, 0});
}

// A bold label filling a w x h chip.
LabelSpec ChipText(std::string_view text, float size, Color color, float w, float h) {
  return {
      .text = text, .size = size, .color = color, .rect = {0, 0, w, h}, .align = TextAlign::MiddleCenter, .bold = true};
}
}  // namespace

// ---- building --------------------------------------------------------------------------------

void TopBar::Build(WidgetKit& kit, plat::Node* canvas, Actions actions) {
  _root = kit.Stretch(canvas, "HudRoot")->GetNode();
  // PlaceOver puts the bar back at this index after a pause, so it must be read before anything
  // reorders the canvas.
  _place = _root->SiblingIndex();
  // Docked across the top of the playfield's view and its row laid out by Layout.
  _bar = kit.Node(_root, "TopBar", {0, 0, 1280, 58});
  WidgetKit::Box(_bar, {0.153f, 0.106f, 0.078f, 0.98f});
  plat::Node* b = _bar->GetNode();
  auto* border = kit.Node(b, "border", {0, 56, 1280, 2});
  border->SetAnchors({0, 1}, {1, 1});
  // The anchors already span the bar, and a width of 0 here means no more and no less than that
  // span.
  border->sizeDelta.x = 0;
  WidgetKit::Box(border, {0.55f, 0.32f, 0.06f, 0.9f});
  // Layout walks this list, so chips of an earlier Build must not stay in it.
  _slots.clear();
  // The order of these calls is the order of the row, and the chip's present width becomes its
  // reference width. Layout works out x from gaps and widths alone, so the x in each rect below
  // only has to agree: the level chip ends at 14 + 300 = 314, and a gap of 8 puts the timer at
  // 322. The last glyph ends at 1270, and EndGap completes the bar's 1280.
  auto slot = [&](plat::RectTransform* chip, plat::Label* text, float gap, float pad, bool flexible,
                  std::vector<std::string> samples, float growFrom = 0) {
    _slots.push_back({chip, text, gap, chip->sizeDelta.x, pad, flexible, std::move(samples), growFrom, 0, {}, {}});
  };

  plat::RectTransform* level = kit.Node(b, "LevelChip", {14, 10, 300, 38});
  WidgetKit::Box(level, ChipBg);
  _levelText = kit.Label(level->GetNode(), {.text = "第 1 关  台面早餐",
                                            .size = 17,
                                            .color = GameConfig::TextAmber,
                                            .rect = {12, 0, 290, 38},
                                            .align = TextAlign::MiddleLeft,
                                            .bold = true});
  // The negative inset lets the label run 2 units past the chip's right side, to 302, as its rect
  // of 12 + 290 does.
  FillChip(_levelText, 12, -2);
  // Every numbered level's title is a sample, so the chip's width does not jump from one level to
  // the next.
  std::vector<std::string> names;
  for (int n = 1; n <= Levels::Count(); ++n)
    names.push_back("第 " + std::to_string(n) + " 关  " + Levels::Get(n)->Name);
  slot(level, _levelText, 14, 20, true, names);

  plat::RectTransform* timer = kit.Node(b, "TimerChip", {322, 10, 96, 38});
  WidgetKit::Box(timer, ChipBg);
  _timerText = kit.Label(timer->GetNode(), ChipText("01:05", 19, TimerCalm, 96, 38));
  FillChip(_timerText, 0, 0);
  slot(timer, _timerText, 8, 12, false, {"00:00"});

  _feastBox = kit.Node(b, "FeastBox", {430, 12, 268, 34});
  _feastBg = kit.Node(_feastBox->GetNode(), "feast_bg", {0, 8, 250, 20});
  WidgetKit::Box(_feastBg, {0, 0, 0, 0.65f});
  _feastFill = kit.Node(_feastBg->GetNode(), "feast_fill", {2, 2, 246, 16});
  _feastFillImage = WidgetKit::Box(_feastFill, FeastFill);
  _feastLabel = kit.Label(_feastBg->GetNode(), ChipText("饱食 0%", 11, Color::White(), 250, 20));
  FillChip(_feastLabel, 0, 0);
  // The pad of 30 is the 18 units that Layout leaves free at the box's right end plus 12 around
  // the text.
  slot(_feastBox, _feastLabel, 12, 30, true, {"饱食 100%", "可以逃跑！"});

  plat::RectTransform* dash = kit.Node(b, "DashBadge", {704, 14, 84, 30});
  _dashBadge = WidgetKit::Box(dash, DashReady);
  _dashText = kit.Label(dash->GetNode(), ChipText("闪现 [空格]", 10, DashTextReady, 84, 30));
  FillChip(_dashText, 0, 0);
  // Both wordings are sampled, ready and cooling, so the badge keeps its width when it switches
  // between them.
  slot(dash, _dashText, 6, 10, false, {"闪现 [空格]", "闪现 4.0 秒"}, 30);
  plat::RectTransform* ghost = kit.Node(b, "GhostBadge", {796, 14, 84, 30});
  _ghostBadge = WidgetKit::Box(ghost, GhostReady);
  _ghostText = kit.Label(ghost->GetNode(), ChipText("幽灵 [E]", 10, GhostTextReady, 84, 30));
  FillChip(_ghostText, 0, 0);
  slot(ghost, _ghostText, 8, 10, false, {"幽灵 [E]", "幽灵 10.0 秒"}, 30);

  plat::RectTransform* score = kit.Node(b, "ScoreBox", {900, 10, 190, 38});
  WidgetKit::Box(score, ChipBg);
  _scoreText = kit.Label(score->GetNode(), ChipText("得分 0", 18, {0.98f, 0.8f, 0.18f, 1}, 190, 38));
  FillChip(_scoreText, 0, 0);
  slot(score, _scoreText, 20, 16, true, {"得分 00000"});

  plat::Button* menu = kit.MakeButton(b, {.text = "菜单",
                                          .size = 16,
                                          .rect = {1104, 10, 92, 38},
                                          .bg = {0.85f, 0.5f, 0.05f, 1},
                                          .fg = {0.08f, 0.06f, 0.04f, 1},
                                          .onClick = std::move(actions.menu)});
  slot(menu->GetNode()->GetComponent<plat::RectTransform>(), WidgetKit::LabelOn(menu), 14, 12, false, {"菜单"});

  // The mute glyphs are plain buttons: platform tints, no click sound. Each carries a word under
  // its sign, so the two are told apart without trying them, where the bar is tall enough for it.
  auto glyph = [&](const char* name, const std::string& full, std::string compact, float x, float gap,
                   std::function<void()> onClick) {
    plat::RectTransform* rt = kit.Node(b, name, {x, 10, 30, 38});
    plat::Image* bg = WidgetKit::Box(rt, ChipBg);
    // Presses reach the button through this image.
    bg->raycastTarget = true;
    auto* button = rt->GetNode()->AddComponent<plat::Button>();
    button->targetGraphic = bg;
    button->AddOnClick(std::move(onClick));
    plat::Label* label = kit.Label(rt->GetNode(), ChipText(full, 15, GameConfig::TextAmber, 30, 38));
    FillChip(label, 0, 0);
    slot(rt, label, gap, 6, false, {full}, 38);
    // These lines change the slot just added, so they must directly follow the slot call. Two
    // lines of text need more than RowMax: at 54 units the chip reaches from 2 to 56, where the
    // border starts.
    _slots.back().MaxHeight = 54;
    // A filled Full is what tells Layout to choose between the two texts.
    _slots.back().Full = full;
    _slots.back().Compact = std::move(compact);
    return label;
  };
  _muteMusic = glyph("MuteMusic", "♪\n<size=9>音乐</size>", "♪", 1206, 10, std::move(actions.music));
  _muteSfx = glyph("MuteSfx", "◎\n<size=9>音效</size>", "◎", 1240, 4, std::move(actions.sfx));
}

// ---- screen shape ----------------------------------------------------------------------------

void TopBar::Dock(float left, float right, float top) {
  // Both anchors share one height on the canvas, so the width comes from left and right, and the
  // bar's height from sizeDelta alone.
  _bar->SetAnchors({left, top}, {right, top});
  _bar->sizeDelta = {0, ScreenFit::BarUnits};
}

void TopBar::Layout(const ScreenFit& fit, plat::Font* font) {
  // Text is measured in pixels at this scale and divided by it to get units: 120 pixels at scale
  // 0.5 take 240 units.
  const float s = fit.Scale;
  plat::TextStyle style;
  style.font = font ? font : plat::UiFonts().Builtin();
  style.scale = s;
  style.minPixels = fit.MinTextPixels;
  style.wrap = false;

  // Each chip is as wide as its reference or its widest text, whichever is more; when that
  // overflows the bar, the flexible chips give back what they have beyond their own text.
  std::vector<float> need(_slots.size()), width(_slots.size());
  float total = EndGap, slack = 0;
  for (size_t i = 0; i < _slots.size(); ++i) {
    Slot& b = _slots[i];
    float text = 0;
    if (b.Text) {
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      if (!b.Full.empty()) {
        // The 2 units are room around the text. At scale 0.5, a text 24 pixels high needs 50 units
        // and fits into 54, while one of 30 pixels needs 62 and gives way to the compact form.
        bool fits = plat::MeasureText(b.Full, style).y / s + 2 <= b.MaxHeight;
        // The chosen text becomes the only sample, so width and height below follow what is shown.
        // Full itself is kept, and a later, roomier screen can bring it back.
        b.Samples = {fits ? b.Full : b.Compact};
        b.Text->SetText(b.Samples.front());
      }
      for (const std::string& sample : b.Samples) text = std::max(text, plat::MeasureText(sample, style).x / s);
    }
    need[i] = text + b.Pad;
    width[i] = std::max(b.Width, need[i]);
    total += b.Gap + width[i];
    // Never negative, as width is at least need.
    if (b.Flexible) slack += width[i] - need[i];
  }
  float excess = total - GameConfig::CanvasWidth;
  if (excess > 0 && slack > 0) {
    // Each flexible chip gives up the same share of its spare width. With an excess of 60 and a
    // slack of 120 the share is 0.5, and a chip of 300 that needs 220 becomes 260. The cap at 1
    // keeps a chip from shrinking below its text.
    float share = std::min(1.0f, excess / slack);
    for (size_t i = 0; i < _slots.size(); ++i)
      if (_slots[i].Flexible) width[i] -= (width[i] - need[i]) * share;
  }

  float x = 0;
  for (size_t i = 0; i < _slots.size(); ++i) {
    const Slot& b = _slots[i];
    x += b.Gap;
    b.Chip->anchoredPosition.x = x;
    b.Chip->sizeDelta.x = width[i];
    x += width[i];
    // A slot with no reference height keeps the height it was built with.
    if (b.Height > 0 && b.Text) {
      style.size = b.Text->FontSize();
      style.bold = b.Text->Bold();
      // Only the first sample sets the height, so it should be as tall as the others.
      float line = plat::MeasureText(b.Samples.front(), style).y / s + 2;
      float h = std::clamp(line, b.Height, b.MaxHeight > 0 ? b.MaxHeight : RowMax);
      b.Chip->sizeDelta.y = h;
      // Offsets run downwards as negative y: a height of 30 gives -14, the place the badges were
      // built at, and a taller chip grows evenly both ways from the row's centre.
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
  // Reads the width the loop above has just set, so it must come after it. At the reference width
  // this is 268 - 18 = 250, and the fill's full width is 246, with 2 units free at each side.
  float w = _feastBox->sizeDelta.x - 18;
  _feastBg->sizeDelta = {w, h};
  _feastBg->anchoredPosition.y = -(FeastCentre - h / 2);
  _feastWidth = w - 4;
  // Uses the last ratio shown, so a new layout keeps the fill right without waiting for Show.
  _feastFill->sizeDelta = {_feastWidth * _feastRatio, h - 4};
}

void TopBar::PlaceOver(plat::Node* pausePanel, bool over) {
  if (!_root || !pausePanel) return;
  // The bar moves only when it is on the wrong side of the panel, so repeated calls with the same
  // value are harmless.
  const size_t bar = _root->SiblingIndex(), pause = pausePanel->SiblingIndex();
  if (over && bar < pause)
    _root->SetSiblingIndex(pause);
  else if (!over && bar > pause)
    _root->SetSiblingIndex(_place);
}

// ---- per frame -------------------------------------------------------------------------------

void TopBar::Show(const BarReadout& r) {
  // The names are string views, which need not end in a null, so their length goes to the format
  // with them.
  char buf[160];
  // The teaching night has no number: its name alone.
  if (r.level <= 0)
    std::snprintf(buf, sizeof buf, "%.*s", int(r.levelName.size()), r.levelName.data());
  else
    std::snprintf(buf, sizeof buf, "第 %d 关  %.*s", r.level, int(r.levelName.size()), r.levelName.data());
  _levelText->SetText(buf);
  // Rounded up, so 64.3 seconds read 01:05 and 00:00 appears only once the time is gone. A
  // negative time also shows as 00:00.
  int s = std::max(0, int(std::ceil(r.timeLeft)));
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  _timerText->SetText(buf);
  // Tests the unrounded time: at 9.5 seconds the clock still reads 00:10 but already has the
  // warning colour.
  _timerText->color = r.timeLeft < 10 ? TimerWarn : TimerCalm;
  std::snprintf(buf, sizeof buf, "得分 %d", r.score);
  _scoreText->SetText(buf);
  // Keeps a quota of zero from dividing below.
  float q = r.quota < 1 ? 1 : r.quota;
  _feastRatio = plat::Clamp01(r.food / q);
  _feastFill->sizeDelta.x = _feastWidth * _feastRatio;
  // The full colour and the escape text follow the unlock flag, not the ratio.
  _feastFillImage->color = r.escapeUnlocked ? FeastFull : FeastFill;
  if (r.escapeUnlocked) {
    _feastLabel->SetText("可以逃跑！");
    _feastLabel->color = {0.14f, 0.08f, 0.02f, 1};
  } else {
    // Rounded down, so 99.6 percent reads 99 and 100 waits for the whole quota. Unlike the fill,
    // the number is not clamped.
    std::snprintf(buf, sizeof buf, "饱食 %d%%", int(std::floor(r.food * 100 / q)));
    _feastLabel->SetText(buf);
    _feastLabel->color = Color::White();
  }
  auto badge = [&](plat::Image* bg, plat::Label* text, float ratio, float cooldown, const char* name, const char* key,
                   Color readyBg, Color readyText) {
    // The ratio is the part of the cooldown still left, so multiplying it by the full cooldown
    // gives seconds: 0.25 of 4 seconds is 1.
    bool cooling = ratio > 0;
    bg->color = cooling ? BadgeCooling : readyBg;
    text->color = cooling ? BadgeTextCooling : readyText;
    if (cooling)
      std::snprintf(buf, sizeof buf, "%s %.1f 秒", name, WidgetKit::SecondsShown(ratio * cooldown));
    else
      std::snprintf(buf, sizeof buf, "%s %s", name, key);
    text->SetText(buf);
  };
  badge(_dashBadge, _dashText, r.dashRatio, GameConfig::DashCooldown, "闪现", "[空格]", DashReady, DashTextReady);
  badge(_ghostBadge, _ghostText, r.decoyRatio, GameConfig::DecoyCooldown, "幽灵", "[E]", GhostReady, GhostTextReady);
}

void TopBar::ShowMuted(bool musicOff, bool sfxOff) {
  // Only the sign's colour changes, and a call before Build does nothing.
  if (_muteMusic) _muteMusic->color = musicOff ? MutedGlyph : GameConfig::TextAmber;
  if (_muteSfx) _muteSfx->color = sfxOff ? MutedGlyph : GameConfig::TextAmber;
}
