#include "ui/screens/how_to_screen.h"

#include "data/settings.h"
#include "data/text.h"
#include "ui/key_words.h"
#include "ui/screens/briefing_screen.h"

namespace {
constexpr float TextSize = 15;  // its six points would otherwise run down to the button
}  // namespace

void HowToScreen::Show() {
  // On a touch screen the skills are named by their buttons: there are no keys to press.
  // The keys are named as bound when the card opens.
  _text = std::string(Text::Get("how_to.body")) +
          (_touch ? std::string(Text::Get("touch.how_to_skills")) : KeyWords::HowToSkills(Settings::Current().keys)) +
          std::string(Text::Get("how_to.end"));
  _card.Fill({.heading = Text::Get("how_to.heading"),
              .name = Text::Get("how_to.name"),
              .body = _text,
              .bodySize = TextSize,
              .button = Text::Get("how_to.back"),
              .side = true});
  _shown = true;
}

plat::Node* HowToScreen::Panel() const { return _card.Panel(); }

plat::Button* HowToScreen::FirstFocus() const { return _card.GoButton(); }
