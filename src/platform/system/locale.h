// The language the player's system speaks, as a tag such as "zh_CN.UTF-8", "zh-TW" or "en-US".
#pragma once

#include <string>

namespace plat {

// Empty when the system does not say. Linux: LC_ALL, then LC_MESSAGES, then LANG, the first that
// is set and not empty; Windows: the user interface language; the browser: navigator.language.
std::string SystemLanguageTag();

}  // namespace plat
