// The keys as the texts name them: bound now, so a line that says what to press never names a key
// the player has moved elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "data/key_bindings.h"

namespace KeyWords {
// The four moving keys, up, left, down, right: "WASD", or spaced when one has a longer name.
std::string Move(const KeyBindings& keys);
// An action's own key and its fixed one, "Space / J" with sep " / "; one name when they are the same.
std::string Skill(const KeyBindings& keys, Action action, std::string_view sep);
// The start card's controls line, the how-to's skills line and the teaching night's prompts.
std::string ControlsLine(const KeyBindings& keys);
std::string HowToSkills(const KeyBindings& keys);
std::string Prompt(std::string_view id, const KeyBindings& keys);
}  // namespace KeyWords
