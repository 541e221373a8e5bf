/*
 * Lays out the pause card once and afterwards changes only the words on its two sound switches. A
 * press goes one of two ways: resume, restart and the menu call MenuActions, while settings, full
 * screen, music and effects run callbacks the caller handed to Build. Build comes first, because
 * it makes the panel and stores the pointers that FirstFocus and ShowSound use. The switches hold
 * no state of their own, so whoever changes the sound has to report it through ShowSound.
 */
#include "ui/screens/pause_menu.h"

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
}  // namespace

// The click handlers keep the bare game pointer, so it must stay valid for as long as the buttons
// can be pressed. The callbacks arrive by value so that each can be moved into its own button.
void PauseMenu::Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, Actions actions) {
  // Every rect below is measured inside this 460 by 476 card. The main buttons are centred by
  // hand: 110 on the left, 240 of button and 110 on the right make 460, so a new card width means
  // new x values.
  BuildPanel(kit, canvas, "PauseMenu", {0.03f, 0.02f, 0.02f, 0.8f}, {460, 476}, {0.165f, 0.102f, 0.067f, 0.99f});
  plat::Node* c = _card->GetNode();
  kit.Label(c, {.text = Text::Get("pause.title"),
                .size = 32,
                .color = {0.99f, 0.8f, 0.18f, 1},
                .rect = {0, 26, 460, 44},
                .align = TextAlign::MiddleCenter,
                .bold = true});
  // Kept in a member because FirstFocus returns it; the menu focus starts on the way back into the
  // game.
  _resume = kit.MakeButton(c, {.name = "resume",
                               .text = std::string(Text::Get("pause.resume")),
                               .size = 20,
                               .rect = {110, 92, 240, 50},
                               .bg = MenuColors::PrimaryBg,
                               .fg = MenuColors::PrimaryFg,
                               .onClick = [game] { game->AskPause(); }});
  kit.MakeButton(c, {.name = "restart",
                     .text = std::string(Text::Get("pause.restart")),
                     .size = 16,
                     .rect = {110, 154, 240, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = [game] { game->RestartLevel(); }});
  kit.MakeButton(c, {.name = "main_menu",
                     .text = std::string(Text::Get("pause.menu")),
                     .size = 16,
                     .rect = {110, 210, 240, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = [game] { game->GoToMenu(); }});
  // Full screen lives here so that nothing of the page has to sit over the counter.
  kit.MakeButton(c, {.name = "settings",
                     .text = std::string(Text::Get("settings.open")),
                     .size = 16,
                     .rect = {110, 266, 240, 40},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = std::move(actions.settings)});
  kit.MakeButton(c, {.name = "fullscreen",
                     .text = std::string(Text::Get("settings.fullscreen")),
                     .size = 16,
                     .rect = {110, 314, 240, 40},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = std::move(actions.fullscreen)});
  kit.Label(c, {.text = Text::Get("pause.audio"),
                .size = 13,
                .color = {0.8f, 0.7f, 0.6f, 1},
                .rect = {110, 366, 240, 22},
                .align = TextAlign::MiddleCenter});
  // Each says what it controls and whether that is on; ShowSound keeps the word current.
  plat::Button* music = kit.MakeButton(c, {.name = "music",
                                           .text = std::string(Text::Get("pause.music_on")),
                                           .size = 11,
                                           .rect = {110, 390, 116, 38},
                                           .bg = MenuColors::SecondaryBg,
                                           .fg = MenuColors::SecondaryFg,
                                           .onClick = std::move(actions.music)});
  // The two switches share the width of one full button: music ends at 110 + 116 = 226, a gap of 8
  // follows, and this one ends at 234 + 116 = 350, the same right edge as the buttons above.
  plat::Button* sfx = kit.MakeButton(c, {.name = "sfx",
                                         .text = std::string(Text::Get("pause.sfx_on")),
                                         .size = 11,
                                         .rect = {234, 390, 116, 38},
                                         .bg = MenuColors::SecondaryBg,
                                         .fg = MenuColors::SecondaryFg,
                                         .onClick = std::move(actions.sfx)});
  // Both buttons were made with their "on" words, whatever the real state is. If either sound is
  // off, ShowSound has to be called after Build before the card tells the truth.
  _musicLabel = WidgetKit::LabelOn(music);
  _sfxLabel = WidgetKit::LabelOn(sfx);
}

// The flags say what is off, so true picks the "off" words. This changes the labels alone and
// switches no sound.
void PauseMenu::ShowSound(bool musicOff, bool sfxOff) {
  // The labels are null until Build has run; a call before that is dropped, not remembered.
  if (_musicLabel) _musicLabel->SetText(Text::Get(musicOff ? "pause.music_off" : "pause.music_on"));
  if (_sfxLabel) _sfxLabel->SetText(Text::Get(sfxOff ? "pause.sfx_off" : "pause.sfx_on"));
}
