#include "ui/screens/briefing_screen.h"

#include <cmath>
#include <string>

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
constexpr std::string_view GoText = "出发！";
}  // namespace

void BriefingScreen::Build(WidgetKit& kit, plat::Node* canvas, std::function<void()> onGo) {
  BuildPanel(kit, canvas, "Briefing", {0.03f, 0.02f, 0.02f, 0.55f}, {700, 430}, {0.165f, 0.102f, 0.067f, 0.97f});
  plat::Node* c = _card->GetNode();
  _heading = kit.Label(c, {.text = "第 1 关",
                           .size = 16,
                           .color = {0.99f, 0.8f, 0.18f, 1},
                           .rect = {0, 26, 700, 24},
                           .align = TextAlign::MiddleCenter,
                           .bold = true});
  _name = kit.Label(c, {.text = "台面早餐",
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
  _goButton = kit.MakeButton(c, {.text = std::string(GoText),
                                 .size = 18,
                                 .rect = {230, 372, 240, 46},
                                 .bg = MenuColors::PrimaryBg,
                                 .fg = MenuColors::PrimaryFg,
                                 .onClick = std::move(onGo)});
  _goLabel = WidgetKit::LabelOn(_goButton);
}

void BriefingScreen::BuildSideButton(WidgetKit& kit, std::string text, std::function<void()> onClick) {
  _sideButton = kit.MakeButton(_card->GetNode(), {.text = std::move(text),
                                                  .size = 15,
                                                  .rect = {566, 18, 116, 36},
                                                  .bg = MenuColors::PrimaryBg,
                                                  .fg = MenuColors::PrimaryFg,
                                                  .onClick = std::move(onClick)});
  _sideButton->GetNode()->SetActive(false);
}

void BriefingScreen::ShowLevel(const LevelDef& def) {
  // The teaching night has no clock to speak of and its exit waits for the lessons.
  if (def.Chapter == 0) {
    Fill({.heading = Text::Get("tutorial.heading"), .name = def.Name, .body = def.Description, .button = GoText});
    return;
  }
  // Whole seconds, halves to the even neighbour.
  const long seconds = std::lrint(def.TimeLimit);
  const std::string target = std::to_string(def.TargetFood);
  const std::string heading =
      "第 " + std::to_string(def.Number) + " 关   ·   " + std::to_string(seconds) + " 秒   ·   目标 " + target + " 分";
  const std::string body =
      def.Description + "\n\n<size=13>吃够 " + target + " 分，右下角才会裂开出口；超时视为失败。</size>";
  Fill({.heading = heading, .name = def.Name, .body = body, .bodySize = BodySize, .button = GoText});
}

void BriefingScreen::Fill(const Texts& t) {
  if (_sideButton) WidgetKit::SetActive(_sideButton->GetNode(), t.side);
  _goLabel->SetText(t.button);
  _heading->SetText(t.heading);
  _name->SetText(t.name);
  _body->SetFontSize(t.bodySize);
  _body->SetText(t.body);
}

void BriefingScreen::ResetButton() { _goLabel->SetText(GoText); }
