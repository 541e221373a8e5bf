/*
 * Turns key bindings into the words that texts print. Skill names one action's keys and Move the
 * four moving ones, and the other functions put those names into lines looked up by text id.
 * Nothing is kept between calls, so a line has to be built again after a rebinding.
 */
#include "ui/key_words.h"

#include "data/text.h"
#include "ui/screens/settings_screen.h"

namespace KeyWords {

std::string Move(const KeyBindings& keys) {
  const Action order[] = {Action::Up, Action::Left, Action::Down, Action::Right};
  bool letters = true;
  // One key ordered after Z is enough to clear letters for all four, so the names are either all
  // run together or all spaced, never a mix.
  for (Action a : order) letters = letters && keys.KeyOf(a) <= plat::Key::Z;
  std::string out;
  for (Action a : order) {
    if (!letters && !out.empty()) out += ' ';
    out += SettingsScreen::KeyName(keys.KeyOf(a));
  }
  return out;
}

std::string Skill(const KeyBindings& keys, Action action, std::string_view sep) {
  const plat::Key own = keys.KeyOf(action), fixed = KeyBindings::Fixed(action);
  std::string out = SettingsScreen::KeyName(own);
  if (own == fixed) return out;
  out += sep;
  out += SettingsScreen::KeyName(fixed);
  return out;
}

std::string ControlsLine(const KeyBindings& keys) {
  return Text::Format("start.controls",
                      {Move(keys), Skill(keys, Action::Dash, " / "), Skill(keys, Action::Decoy, " / ")});
}

std::string HowToSkills(const KeyBindings& keys) {
  return Text::Format("how_to.keys", {Skill(keys, Action::Dash, " / "), Skill(keys, Action::Decoy, " / ")});
}

std::string Prompt(std::string_view id, const KeyBindings& keys) {
  // Only the skills' lessons name keys; the list's separator is the language's own.
  const std::string_view sep = Text::Get("tutorial.key_gap");
  if (id == "tutorial.dash") return Text::Format(id, {Skill(keys, Action::Dash, sep)});
  if (id == "tutorial.ghosts") return Text::Format(id, {Skill(keys, Action::Decoy, sep)});
  return std::string(Text::Get(id));
}

}  // namespace KeyWords
