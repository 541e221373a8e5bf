#include "ui/screens/how_to_screen.h"

#include "data/text.h"
#include "ui/screens/briefing_screen.h"

namespace {
constexpr float TextSize = 15;  // its six points would otherwise run down to the button
}  // namespace

void HowToScreen::Show() {
  _card.Fill({.heading = Text::Get("how_to.heading"),
              .name = Text::Get("how_to.name"),
              .body = Text::Get("how_to.body"),
              .bodySize = TextSize,
              .button = Text::Get("how_to.back")});
  _shown = true;
}

plat::Node* HowToScreen::Panel() const { return _card.Panel(); }

plat::Button* HowToScreen::FirstFocus() const { return _card.GoButton(); }
