// Which language a run speaks. -lang decides for one run; otherwise the player's stored choice;
// otherwise the system's, until the player chooses. Capture runs speak Chinese unless told, so
// their pictures do not depend on the machine that takes them.
#pragma once

#include <optional>
#include <string_view>

#include "data/text.h"

struct LaunchOptions;

// Chinese for any Chinese tag ("zh", "zh_CN.UTF-8", "zh-Hant-TW"), English for everything else.
Lang LanguageOfTag(std::string_view tag);

// The rule itself: what -lang asked, what the prefs hold (sh_lang, if stored) and the system's tag.
Lang PickLanguage(std::optional<Lang> asked, bool capture, std::optional<int> stored, std::string_view systemTag);

// This run's language by the rule, from the command line, the prefs and the system; also sets it.
Lang StartLanguage(const LaunchOptions& launch);

// The player's choice: spoken at once and kept in sh_lang for the next run.
void ChooseLanguage(Lang lang);
