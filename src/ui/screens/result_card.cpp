/*
 * Builds and animates the card for a won level and for the last victory, both from one
 * ResultCardSpec. LevelComplete or Victory fills the spec, Build turns it into widgets, and
 * BuildStars then lays three drawn stars over the text row. SetStars, SetScore, SetRecordLines and
 * SetSteps put in the result and need Build to have run. From then on Screen::Tick drives
 * TickContent, which works out star sizes, chimes and the counted score from the time since the
 * card appeared. A spec marked as finale also gets rays and confetti, which move for as long as
 * the card shows.
 */
#include "ui/screens/result_card.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "data/settings.h"
#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"

namespace {
using plat::TextAlign;

// The stars start at 0.3, 0.5 and 0.7 seconds, so the last one is done at 0.7 + 0.3 = 1.0, just at
// MotionEnd.
constexpr float PopFirst = 0.3f;  // the first star pops this long after its card appears
constexpr float PopGap = 0.2f;    // then one every this long
constexpr float PopLength = 0.3f;
constexpr float CountFrom = 0.3f, CountTo = 1.0f;  // the score counts up between these times
// Animating turns false at this time on a card without the finale, so it must not be earlier than
// the end of the last pop or of the count.
constexpr float MotionEnd = 1.0f;                  // by then the card stands still
constexpr float BounceLength = 0.45f;              // the card grows past its size and settles
const Color StarColor{1, 0.85f, 0.2f, 1};

// Grows past full size and settles back.
float EaseOutBack(float u) {
  // Clamping lets callers pass times before the start or after the end: they get 0 and 1. In
  // between the curve overshoots, for example to about 1.09 at u = 0.5, and peaks near 1.1.
  u = plat::Clamp01(u);
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(u - 1, 3.0f) + c1 * std::pow(u - 1, 2.0f);
}

// Rows across a card of width w.
LabelSpec Row(std::string_view text, float size, Color color, float w, float y, float h, bool bold) {
  return {
      .text = text, .size = size, .color = color, .rect = {0, y, w, h}, .align = TextAlign::MiddleCenter, .bold = bold};
}
}  // namespace

// The button specs carry no words and no click handler here; Build fills in both from the steps.
ResultCardSpec ResultCard::LevelComplete(MenuActions* game) {
  const float w = 560;
  return {.name = "LevelComplete",
          .dim = {0.02f, 0.06f, 0.04f, 0.82f},
          .face = {0.13f, 0.12f, 0.07f, 0.98f},
          .size = {w, 400},
          .title = Row(Text::Get("result.complete_title"), 34, {0.99f, 0.85f, 0.3f, 1}, w, 26, 46, true),
          .stars = Row("★ ★ ★", 46, StarColor, w, 78, 60, true),
          .score = Row("", 22, Color::White(), w, 148, 32, true),
          .line = Row(Text::Get("result.complete_line"), 14, {0.9f, 0.82f, 0.7f, 1}, w, 188, 24, false),
          .scoreId = "result.score",
          .primary =
              {
                  .name = "next",
                  .size = 20,
                  .rect = {160, 268, 240, 54},
                  .bg = MenuColors::PrimaryBg,
                  .fg = MenuColors::PrimaryFg,
              },
          .secondary =
              {
                  .name = "menu",
                  .size = 14,
                  .rect = {160, 332, 240, 42},
                  .bg = MenuColors::SecondaryBg,
                  .fg = MenuColors::SecondaryFg,
              },
          .steps = {CardStep::NextNight, CardStep::ToMenu},
          .game = game};
}

// Wider than the level card, so the buttons start at 180 to stay centred: 180 + 240 + 180 = 600.
// The finale flag is what makes Build add the rays and confetti.
ResultCardSpec ResultCard::Victory(MenuActions* game) {
  const float w = 600;
  return {.name = "Victory",
          .dim = {0.04f, 0.03f, 0.01f, 0.84f},
          .face = {0.16f, 0.11f, 0.05f, 0.99f},
          .size = {w, 420},
          .title = Row(Text::Get("result.victory_title"), 32, StarColor, w, 26, 48, true),
          .stars = Row("★ ★ ★", 48, StarColor, w, 80, 62, true),
          .score = Row("", 24, Color::White(), w, 154, 34, true),
          .line = Row(Text::Get("result.victory_line"), 14, {0.92f, 0.84f, 0.7f, 1}, w, 196, 24, false),
          .scoreId = "result.total",
          .primary =
              {
                  .name = "again",
                  .size = 20,
                  .rect = {180, 276, 240, 54},
                  .bg = MenuColors::PrimaryBg,
                  .fg = MenuColors::PrimaryFg,
              },
          .secondary =
              {
                  .name = "menu",
                  .size = 14,
                  .rect = {180, 342, 240, 42},
                  .bg = MenuColors::SecondaryBg,
                  .fg = MenuColors::SecondaryFg,
              },
          .steps = {CardStep::NewGame, CardStep::ToMenu},
          .game = game,
          .finale = true};
}

// Two stars give "★ ★ ☆ " and the last space is then cut off. That space is a single byte, so
// pop_back cannot split a star, which takes several. Counts below 0 or above 3 simply give a row
// of none or three.
std::string ResultCard::StarString(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "★ " : "☆ ";
  s.pop_back();
  return s;
}

// The click handlers capture this card, so it must stay at the same address and outlive its
// buttons.
void ResultCard::Build(WidgetKit& kit, plat::Node* canvas, ResultCardSpec spec) {
  _spec = std::move(spec);
  BuildPanel(kit, canvas, _spec.name, _spec.dim, _spec.size, _spec.face);
  plat::Node* c = _card->GetNode();
  kit.Label(c, _spec.title);
  _whole = kit.Label(c, _spec.stars);
  _score = kit.Label(c, _spec.score);
  _score->SetText(Text::Format(_spec.scoreId, {"0"}));
  _line = kit.Label(c, _spec.line);
  // SetSteps may replace the line with another text; this copy lets it put the card's own back.
  _lineText = std::string(_spec.line.text);
  const UiRect line = _spec.line.rect;
  // Two empty rows fitted between the line and the buttons. On the level card they sit at 188 + 26
  // = 214 and 188 + 48 = 236, and the second ends at 258, ten above the first button.
  _missed = kit.Label(c, Row("", 13, {0.9f, 0.82f, 0.7f, 1}, line.w, line.y + 26, 22, false));
  _news = kit.Label(c, Row("", 14, {0.99f, 0.85f, 0.3f, 1}, line.w, line.y + 48, 22, true));
  // The buttons ask for whatever step they stand for when pressed.
  _spec.primary.onClick = [this] { TakeStep(*_spec.game, _spec.steps.primary); };
  _spec.secondary.onClick = [this] { TakeStep(*_spec.game, _spec.steps.secondary); };
  _spec.primary.text = std::string(StepText(_spec.steps.primary));
  _spec.secondary.text = std::string(StepText(_spec.steps.secondary));
  // The button specs are moved out here, so their contents in _spec must not be relied on
  // afterwards. The steps, the stars' layout and the score's id stay in _spec and are read later.
  _primary = kit.MakeButton(c, std::move(_spec.primary));
  _secondary = kit.MakeButton(c, std::move(_spec.secondary));
  _focus = _spec.focusSecondary ? _secondary : _primary;
  if (_spec.finale) BuildFinale(kit);
}

// The whole kitchen is won: warm rays turn slowly behind the card and crumbs of confetti drift
// down over the dim, so the last card is not the level-clear card again.
void ResultCard::BuildFinale(WidgetKit& kit) {
  _rays = WidgetKit::Centred(_panel, "rays", {0, 0}, {10, 10});
  _rays->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  _rays->anchoredPosition = {0, 0};
  _rays->GetNode()->SetSiblingIndex(0);  // under the card
  plat::Node* rays = _rays->GetNode();
  kit.Piece(rays, {.at = {0, 0}, .size = {1000, 1000}, .color = {1, 0.78f, 0.3f, 0.32f}, .sprite = Art::Glow()});
  // Twelve strips set 15 degrees apart; every second one is thinner and fainter, so the rays do
  // not look uniform. They are children of one node, and turning that node turns them all.
  for (int i = 0; i < Rays; ++i)
    kit.Piece(rays, {.at = {0, 0},
                     .size = {1500, i % 2 ? 46.0f : 70.0f},
                     .color = {1, 0.85f, 0.45f, i % 2 ? 0.035f : 0.055f},
                     .angle = 180.0f / Rays * float(i)});
  const Color colours[] = {
      {0.99f, 0.8f, 0.18f, 1}, {0.96f, 0.45f, 0.2f, 1}, {0.55f, 0.8f, 0.35f, 1}, {0.98f, 0.93f, 0.8f, 1}};
  for (int i = 0; i < Confetti; ++i) {
    _confetti[i] = WidgetKit::Centred(_panel, "confetti", {0, 0}, {i % 3 ? 9.0f : 12.0f, i % 3 ? 5.0f : 7.0f});
    // Anchored to the middle of the panel's top edge, so TickFinale can count x from the centre
    // and y downwards as negative.
    _confetti[i]->SetAnchors({0.5f, 1}, {0.5f, 1});
    WidgetKit::Picture(_confetti[i], Art::White(), colours[i % 4]);
    // The rays hold index 0, so the pieces take 1 to 28 and the card stays after them in the
    // drawing order.
    _confetti[i]->GetNode()->SetSiblingIndex(size_t(i) + 1);  // under the card too: it never hides a word
  }
  // Puts every piece in its place for time zero, so none is seen at its building position before
  // the first tick.
  TickFinale(0);
}

void ResultCard::TickFinale(float now) {
  // Only BuildFinale sets the rays, so the level card leaves here before touching its null
  // confetti pointers.
  if (!_rays) return;
  // Still frames with reduced motion: the rays stand and the confetti is left out.
  const bool still = Settings::Current().reducedMotion;
  // Six degrees a second, one full turn a minute.
  _rays->GetNode()->SetLocalRotation(still ? 0 : 6 * now);
  for (int i = 0; i < Confetti; ++i) {
    WidgetKit::SetActive(_confetti[i]->GetNode(), !still);
    if (still) continue;
    // Spread by the golden ratio across the width; each falls at its own pace and sways.
    const float across = std::fmod(0.618034f * float(i) + 0.13f, 1.0f) - 0.5f;
    // The position follows from the time alone, so nothing is stored per piece. Piece 8 falls at
    // 70 + 9 = 79 a second from an offset of 776: after two seconds that is 934, which wraps to
    // 34, and it hangs at 40 - 34 = 6, just above the top edge. Each fall runs from 40 down to
    // -860 and starts again.
    const float speed = 70 + 9 * float(i % 7), fall = std::fmod(now * speed + 97 * float(i), 900.0f);
    _confetti[i]->anchoredPosition = {across * 1500 + 18 * std::sin(1.7f * now + float(i)), 40 - fall};
    _confetti[i]->GetNode()->SetLocalRotation(90 * std::sin(2.3f * now + 1.1f * float(i)));
  }
}

// The finale ignores the intro clock and counts as moving while its panel is visible; the other
// card rests after MotionSeconds.
bool ResultCard::Animating() const { return _spec.finale ? _panel->ActiveInHierarchy() : Screen::Animating(); }

// Needs Build first, for the card, the spec and the text row. With stars of size 46 the spacing is
// 59.8, which puts the centres at about 220, 280 and 340 on the 560 wide card.
void ResultCard::BuildStars(WidgetKit& /*kit*/) {
  const UiRect row = _spec.stars.rect;
  const float size = _spec.stars.size, spacing = 1.3f * size;
  for (int i = 0; i < 3; ++i) {
    plat::RectTransform* rt = WidgetKit::Centred(
        _card->GetNode(), "star", {row.w / 2 + (i - 1) * spacing, row.y + row.h / 2}, {1.4f * size, row.h});
    // The star sits in a node of its own inside the outer one, because TickContent scales the
    // parent of the star's node. Flattening the two would make it scale the whole card.
    plat::RectTransform* art = WidgetKit::Centred(rt->GetNode(), "art", {0.7f * size, row.h / 2}, {size, size});
    _stars[i] = WidgetKit::Star(art, false);
  }
  // Only the alpha goes, so the label still holds the row as text and SetStars keeps it current.
  _whole->color.a = 0;  // the three stars draw the row
}

void ResultCard::SetStars(int stars) {
  _whole->SetText(StarString(stars));
  // TickContent compares star indices with this when it draws and pops them.
  _earned = std::clamp(stars, 0, 3);
}

// Writes the final score at once, which is what a card past its count keeps showing. While the
// count still runs, TickContent overwrites the text on its way up to _target.
void ResultCard::SetScore(int points) {
  _score->SetText(Text::Format(_spec.scoreId, {std::to_string(points)}));
  _target = points;
}

void ResultCard::SetRecordLines(const std::string& missed, const std::string& news) {
  _missed->SetText(missed);
  _news->SetText(news);
}

std::string_view ResultCard::StepText(CardStep step) {
  switch (step) {
    case CardStep::NextNight: return Text::Get("result.next");
    case CardStep::NewGame:
    case CardStep::PlayAgain: return Text::Get("result.again");
    case CardStep::YourTurn: return Text::Get("result.your_turn");
    case CardStep::WatchAgain: return Text::Get("result.watch_again");
    case CardStep::ToSelect: return Text::Get("result.to_select");
    case CardStep::ToMenu: return Text::Get("result.menu");
  }
  // Reached only by a value outside the cases above; the button then gets no words.
  return {};
}

void ResultCard::SetSteps(const CardSteps& steps) {
  _spec.steps = steps;
  WidgetKit::LabelOn(_primary)->SetText(StepText(steps.primary));
  WidgetKit::LabelOn(_secondary)->SetText(StepText(steps.secondary));
  _line->SetText(steps.line.empty() ? std::string_view(_lineText) : Text::Get(steps.line));
}

const std::string& ResultCard::MissedText() const { return WidgetKit::TextOf(_missed); }

const std::string& ResultCard::NewsText() const { return WidgetKit::TextOf(_news); }

float ResultCard::MotionSeconds() const { return MotionEnd; }

// A won level's card bounces in from small; with reduced motion it only fades, like the others.
float ResultCard::IntroScale(float t) const {
  // The bounce starts at 0.55, swells to about 1.045 and settles at 1 after 0.45 seconds.
  if (Settings::Current().reducedMotion) return Screen::IntroScale(t);
  return 0.55f + 0.45f * EaseOutBack(t / BounceLength);
}

void ResultCard::TickContent(float before, float now) {
  TickFinale(now);
  for (int i = 0; i < 3; ++i) {
    // The stars are null until BuildStars has run; the score still counts without them.
    if (!_stars[i]) continue;
    const bool earned = i < _earned;
    WidgetKit::SetStar(_stars[i], earned);
    const float start = PopFirst + PopGap * i;
    auto* rt = _stars[i]->GetNode()->Parent()->GetComponent<plat::RectTransform>();
    // Before its start an earned star gets a negative time, which clamps to size 0 and hides it.
    // Missed stars stand at full size from the first frame.
    Scale(rt, earned ? EaseOutBack((now - start) / PopLength) : 1.0f);
    // True only in the one tick that crosses the start, so each chime sounds once per showing. For
    // the second star that is a tick from 0.49 to 0.51, and a long tick that skips past several
    // starts still plays each.
    if (earned && before < start && now >= start) Sfx::PlayEffect("coin", 0.6f, 0);
  }
  // Testing the earlier time lets the tick that passes CountTo in as well. It clamps to 1 and
  // writes the exact target. Halfway, at 0.65 seconds, the eased share is 0.875, so 1000 points
  // read 875.
  if (before < CountTo) {  // once counted, the text stands: no new strings
    const float u = EaseOut((now - CountFrom) / (CountTo - CountFrom));
    _score->SetText(Text::Format(_spec.scoreId, {std::to_string(int(std::lround(_target * u)))}));
  }
}
