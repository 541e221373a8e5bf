/*
 * Shows a title, two lines of text and two buttons whose meaning is chosen from outside. SetSteps
 * stores the steps and renames the buttons; a click reads the stored step and passes it to the
 * game through TakeStep, so a button's words and its action come from the same value. Build has to
 * run first, since Set and SetSteps write to labels it makes.
 */
#include "ui/screens/game_over_card.h"

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"
#include "ui/screens/result_card.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
}  // namespace

namespace {
// Only two steps have wording of their own here; the others share the result card's. The call at
// the end needs its ResultCard qualifier, as the bare name would call this function again.
std::string_view StepText(CardStep step) {
  if (step == CardStep::PlayAgain) return Text::Get("game_over.retry");  // a try, not a replay of a win
  if (step == CardStep::ToMenu) return Text::Get("game_over.menu");
  return ResultCard::StepText(step);
}
}  // namespace

void GameOverCard::Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game) {
  // The pointer is kept for the buttons' clicks, which use it without a test, so the game must be
  // there whenever one is pressed.
  _game = game;
  BuildPanel(kit, canvas, "GameOver", {0.08f, 0.01f, 0.01f, 0.84f}, {560, 360}, {0.18f, 0.07f, 0.06f, 0.99f});
  plat::Node* c = _card->GetNode();
  // These first texts stand until Set replaces them.
  _title = kit.Label(c, {.text = Text::Get("game_over.swat_title"),
                         .size = 38,
                         .color = {1, 0.45f, 0.4f, 1},
                         .rect = {0, 30, 560, 54},
                         .align = TextAlign::MiddleCenter,
                         .bold = true});
  _sub = kit.Label(c, {.text = Text::Get("game_over.swat_sub"),
                       .size = 16,
                       .color = {0.95f, 0.82f, 0.75f, 1},
                       .rect = {0, 96, 560, 26},
                       .align = TextAlign::MiddleCenter});
  _hint = kit.Label(c, {.text = Text::Get("game_over.swat_hint"),
                        .size = 14,
                        .color = {0.85f, 0.72f, 0.66f, 1},
                        .rect = {0, 128, 560, 24},
                        .align = TextAlign::MiddleCenter});
  // The click reads _steps when pressed, not when built, so SetSteps never has to replace the
  // handler. It holds this, so the card must stay at its address while the button lives.
  _retry = kit.MakeButton(c, {.name = "retry",
                              .text = std::string(StepText(_steps.primary)),
                              .size = 20,
                              .rect = {160, 190, 240, 54},
                              .bg = MenuColors::PrimaryBg,
                              .fg = MenuColors::PrimaryFg,
                              .onClick = [this] { TakeStep(*_game, _steps.primary); }});
  _menu = kit.MakeButton(c, {.name = "menu",
                             .text = std::string(StepText(_steps.secondary)),
                             .size = 14,
                             .rect = {160, 258, 240, 42},
                             .bg = MenuColors::SecondaryBg,
                             .fg = MenuColors::SecondaryFg,
                             .onClick = [this] { TakeStep(*_game, _steps.secondary); }});
}

// With PlayAgain as primary the first button takes the retry text and a click ends in
// RestartLevel.
void GameOverCard::SetSteps(const CardSteps& steps) {
  _steps = steps;
  WidgetKit::LabelOn(_retry)->SetText(StepText(steps.primary));
  WidgetKit::LabelOn(_menu)->SetText(StepText(steps.secondary));
}

// All three lines change together; a caller that wants one to stay must pass its text again.
void GameOverCard::Set(std::string_view title, std::string_view sub, std::string_view hint) {
  _title->SetText(title);
  _sub->SetText(sub);
  _hint->SetText(hint);
}

const std::string& GameOverCard::Title() const { return WidgetKit::TextOf(_title); }
const std::string& GameOverCard::Sub() const { return WidgetKit::TextOf(_sub); }
const std::string& GameOverCard::Hint() const { return WidgetKit::TextOf(_hint); }
