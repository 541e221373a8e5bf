#include "ui/screens/briefing_screen.h"

#include <cmath>
#include <string>

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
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
  _body = kit.Label(c, {.text = "",
                        .size = BodySize,
                        .color = {0.95f, 0.87f, 0.76f, 1},
                        .rect = {46, 106, 608, 260},
                        .align = TextAlign::UpperCenter});
  _goButton = kit.MakeButton(c, {.name = "go",
                                 .text = std::string(Text::Get("briefing.go")),
                                 .size = 18,
                                 .rect = {230, 372, 240, 46},
                                 .bg = MenuColors::PrimaryBg,
                                 .fg = MenuColors::PrimaryFg,
                                 .onClick = std::move(onGo)});
  _goLabel = WidgetKit::LabelOn(_goButton);
}

void BriefingScreen::ShowLevel(const LevelDef& def) {
  // Whole seconds, halves to the even neighbour.
  const long seconds = std::lrint(def.TimeLimit);
  const std::string target = std::to_string(def.TargetFood);
  // A night outside the campaign (the daily kitchen) has no number to show.
  const std::string heading =
      def.Number > 0 ? Text::Format("briefing.heading", {std::to_string(def.Number), std::to_string(seconds), target})
                     : Text::Format("briefing.heading_unnumbered", {std::to_string(seconds), target});
  const std::string body =
      std::string(def.ShownDescription()) + "\n\n<size=13>" + Text::Format("briefing.rule", {target}) + "</size>";
  Fill({.heading = heading,
        .name = def.ShownName(),
        .body = body,
        .bodySize = BodySize,
        .button = Text::Get("briefing.go")});
}

void BriefingScreen::Fill(const Texts& t) {
  _goLabel->SetText(t.button);
  _heading->SetText(t.heading);
  _name->SetText(t.name);
  _body->SetFontSize(t.bodySize);
  _body->SetText(t.body);
}

void BriefingScreen::ResetButton() { _goLabel->SetText(Text::Get("briefing.go")); }
