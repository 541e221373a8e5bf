/*
 * Builds one card and refills it for each view, its paper showing either a text with a rule and
 * foods or a numbered list. Fill sets the shared texts, lets ShowSteps decide how the body
 * appears, and clears the rule and the foods, so ShowLevel calls Fill first and adds its own rule
 * and foods afterwards. Build makes every row and slot up front; later calls only change, move and
 * toggle them. BuildSideButton is optional and needs the card that Build makes.
 */
#include "ui/screens/briefing_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
constexpr UiRect PaperRect{34, 104, 632, 258};
constexpr UiRect StepsArea{22, 14, 588, 230};  // on the paper
constexpr float NumberW = 38, StepGap = 8;     // the hanging numbers' column, and the gap after it
constexpr float FoodY = 100, FoodW = 74, FoodPicture = 54;
const Color Ink{0.24f, 0.14f, 0.07f, 1};
const Color PointsInk{0.72f, 0.33f, 0.03f, 1};

// "12. text" -> "12.", "text"; false for a line without a leading number.
bool SplitStep(std::string_view line, std::string_view& number, std::string_view& text) {
  size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  // Digits alone, as in "12", or digits without a dot, as in "3 eggs", are no step, and number and
  // text stay untouched.
  if (digits == 0 || digits >= line.size() || line[digits] != '.') return false;
  number = line.substr(0, digits + 1);
  // Spaces after the dot are dropped, and a bare "12." still counts as a step with an empty text.
  // Both results are views into the line, so they live only as long as its characters.
  size_t rest = digits + 1;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  text = line.substr(rest);
  return true;
}
}  // namespace

void BriefingScreen::Build(WidgetKit& kit, plat::Node* canvas, std::function<void()> onGo) {
  BuildPanel(kit, canvas, "Briefing", {0.03f, 0.02f, 0.02f, 0.55f}, {700, 430}, {0.165f, 0.102f, 0.067f, 0.97f});
  plat::Node* c = _card->GetNode();
  _heading = kit.Label(c, {.text = "",
                           .size = 16,
                           .color = {0.99f, 0.8f, 0.18f, 1},
                           .rect = {0, 26, 700, 24},
                           .align = TextAlign::MiddleCenter,
                           .bold = true});
  _name = kit.Label(c, {.text = "",
                        .size = 32,
                        .color = {0.99f, 0.85f, 0.55f, 1},
                        .rect = {0, 54, 700, 46},
                        .align = TextAlign::MiddleCenter,
                        .bold = true});
  plat::RectTransform* paper = kit.Node(c, "paper", PaperRect);
  WidgetKit::Plate(paper, CardLook::Paper);
  plat::Node* p = paper->GetNode();
  _body = kit.Label(p, {.text = "",
                        .size = BodySize,
                        .color = Ink,
                        .rect = {24, 16, PaperRect.w - 48, 76},
                        .align = TextAlign::UpperCenter});
  // The slots all start at x 0 with no picture; ShowFoods gives them their sprite, size, points
  // and place in the row.
  for (FoodSlot& f : _foods) {
    f.Box = kit.Node(p, "food", {0, FoodY, FoodW, 86});
    plat::RectTransform* pic =
        WidgetKit::Centred(f.Box->GetNode(), "picture", {FoodW / 2, 30}, {FoodPicture, FoodPicture});
    f.Picture = WidgetKit::Picture(pic, nullptr, Color::White());
    f.Points = kit.Label(f.Box->GetNode(), {.text = "+0",
                                            .size = 15,
                                            .color = PointsInk,
                                            .rect = {0, 62, FoodW, 22},
                                            .align = TextAlign::MiddleCenter,
                                            .bold = true});
  }
  _rule = kit.Label(p, {.text = "",
                        .size = 13,
                        .color = Ink,
                        .rect = {20, 200, PaperRect.w - 40, 44},
                        .align = TextAlign::MiddleCenter});
  // The height of 30 is only a start: ShowSteps sets each row's place and height by how many steps
  // there are.
  for (Step& s : _steps) {
    s.Row = kit.Node(p, "step", {StepsArea.x, StepsArea.y, StepsArea.w, 30})->GetNode();
    s.Number = kit.Label(s.Row, {.text = "",
                                 .size = 16,
                                 .color = PointsInk,
                                 .rect = {0, 0, NumberW, 30},
                                 .align = TextAlign::MiddleRight,
                                 .bold = true});
    s.Text = kit.Label(s.Row, {.text = "",
                               .size = 15,
                               .color = Ink,
                               .rect = {NumberW + StepGap, 0, StepsArea.w - NumberW - StepGap, 30},
                               .align = TextAlign::MiddleLeft});
    s.Row->SetActive(false);
  }
  _goButton = kit.MakeButton(c, {.name = "go",
                                 .text = std::string(Text::Get("briefing.go")),
                                 .size = 18,
                                 .rect = {230, 372, 240, 46},
                                 .bg = MenuColors::PrimaryBg,
                                 .fg = MenuColors::PrimaryFg,
                                 .onClick = std::move(onGo)});
  // Kept so that Fill and ResetButton can reword the button without making it again.
  _goLabel = WidgetKit::LabelOn(_goButton);
}

void BriefingScreen::BuildSideButton(WidgetKit& kit, std::string text, std::function<void()> onClick) {
  _sideButton = kit.MakeButton(_card->GetNode(), {.name = "tutorial",
                                                  .text = std::move(text),
                                                  .size = 15,
                                                  .rect = {566, 18, 116, 36},
                                                  .bg = MenuColors::SecondaryBg,
                                                  .fg = MenuColors::SecondaryFg,
                                                  .onClick = std::move(onClick)});
  _sideButton->GetNode()->SetActive(false);
}

void BriefingScreen::ShowLevel(const LevelDef& def) {
  // The teaching night has no clock to speak of and its exit waits for the lessons.
  if (def.Key == "tutorial") {
    Fill({.heading = Text::Get("tutorial.heading"),
          .name = def.ShownName(),
          .body = def.ShownDescription(),
          .button = Text::Get("briefing.go")});
    // Its paper shows what there is to eat and what the night will teach.
    _rule->SetText(Text::Get("tutorial.lessons"));
    ShowFoods(&def);
    return;
  }
  // Whole seconds, halves to the even neighbour.
  const long seconds = std::lrint(def.TimeLimit);
  const std::string target = std::to_string(def.TargetFood);
  // A night outside the campaign (the daily kitchen) has no number to show.
  const std::string heading =
      def.Number > 0 ? Text::Format("briefing.heading", {std::to_string(def.Number), std::to_string(seconds), target})
                     : Text::Format("briefing.heading_unnumbered", {std::to_string(seconds), target});
  // Texts holds views, so the heading needs a named string that lives until Fill has returned.
  Fill({.heading = heading,
        .name = def.ShownName(),
        .body = def.ShownDescription(),
        .bodySize = BodySize,
        .button = Text::Get("briefing.go")});
  // This has to follow Fill, which blanks the rule.
  _rule->SetText(Text::Format("briefing.rule", {target}));
  ShowFoods(&def);
}

void BriefingScreen::Fill(const Texts& t) {
  // The side button exists only if BuildSideButton was called. As side is false by default, a
  // level shown after a borrowed view hides it again.
  if (_sideButton) WidgetKit::SetActive(_sideButton->GetNode(), t.side);
  _goLabel->SetText(t.button);
  _heading->SetText(t.heading);
  _name->SetText(t.name);
  const bool list = ShowSteps(t.body, t.bodySize);
  _body->SetFontSize(t.bodySize);
  // When the rows carry the steps the body label is emptied, or the same text would be drawn twice
  // on the paper.
  _body->SetText(list ? std::string_view{} : t.body);
  _rule->SetText("");
  ShowFoods(nullptr);
}

void BriefingScreen::ShowFoods(const LevelDef* def) {
  // With no level n stays 0, and the loop at the end then hides every slot.
  int n = 0;
  if (def)
    for (const auto& food : def->Foods)
      if (food && n < MaxFoods) {
        // Empty entries take no slot, and foods past the eighth are left out.
        FoodSlot& f = _foods[n++];
        f.Picture->sprite = Art::Single(Levels::ArtFor(food->Type));
        // The picture's own shape, as large as the slot allows.
        const float k = FoodPicture / std::max({food->Size.x, food->Size.y, 1.0f});
        // The longer side becomes 54 and the other follows: a food of 108 x 54 gets k = 0.5 and
        // shows as 54 x 27. The 1 in the divisor's max keeps a food without a size from dividing
        // by zero.
        f.Picture->GetNode()->GetComponent<plat::RectTransform>()->sizeDelta = {food->Size.x * k, food->Size.y * k};
        std::string points = "+";  // appended, not "+" + ...: g++ 12 warns falsely on that
        points += std::to_string(food->Points);
        f.Points->SetText(points);
      }
  // The row centred on the paper.
  const float left = (PaperRect.w - FoodW * float(n)) / 2;
  // Three foods give left = (632 - 222) / 2 = 205, so the boxes stand at 205, 279 and 353. Eight
  // still fit, starting at 20.
  for (int i = 0; i < MaxFoods; ++i) {
    WidgetKit::SetActive(_foods[i].Box->GetNode(), i < n);
    _foods[i].Box->anchoredPosition.x = left + FoodW * float(i);
  }
}

bool BriefingScreen::ShowSteps(std::string_view body, float size) {
  std::string_view numbers[MaxSteps], texts[MaxSteps];
  int n = 0;
  // A list is all or nothing: one line without a number, or a ninth line, turns the whole body
  // back into plain text.
  bool list = !body.empty();
  for (size_t at = 0; list && at <= body.size();) {
    size_t end = std::min(body.find('\n', at), body.size());
    std::string_view line = body.substr(at, end - at);
    // On the last line end is the body's size, so this steps past it and ends the loop.
    at = end + 1;
    if (line.empty()) continue;
    // The count is tested first, so SplitStep never writes past the arrays. A line that fails is
    // counted too, which is why n goes back to 0 below.
    list = n < MaxSteps && SplitStep(line, numbers[n], texts[n]);
    ++n;
  }
  if (!list) n = 0;
  // The rows share the area's height: five steps get 230 / 5 = 46 each, and the third sits at y =
  // -(14 + 92) = -106. The test avoids dividing by zero when there is no list.
  const float row = n > 0 ? StepsArea.h / float(n) : 0;
  for (int i = 0; i < MaxSteps; ++i) {
    Step& s = _steps[i];
    WidgetKit::SetActive(s.Row, i < n);
    if (i >= n) continue;
    auto* rt = s.Row->GetComponent<plat::RectTransform>();
    rt->anchoredPosition.y = -(StepsArea.y + row * float(i));
    rt->sizeDelta.y = row;
    // The labels have heights of their own and must follow the row's, or their text would not be
    // centred in it.
    for (plat::Label* label : {s.Number, s.Text})
      label->GetNode()->GetComponent<plat::RectTransform>()->sizeDelta.y = row;
    s.Number->SetText(numbers[i]);
    s.Text->SetText(texts[i]);
    s.Text->SetFontSize(size);
  }
  return n > 0;
}

int BriefingScreen::StepsShown() const {
  int n = 0;
  // Each row's own flag adds 0 or 1, and Fill sets those flags through ShowSteps, so the count
  // tells of the last Fill.
  for (const Step& s : _steps) n += s.Row->ActiveSelf();
  return n;
}

void BriefingScreen::ResetButton() { _goLabel->SetText(Text::Get("briefing.go")); }
