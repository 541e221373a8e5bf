/*
 * Settles whether a run speaks Chinese or English. StartLanguage gathers the inputs, lets
 * PickLanguage rank them, applies the result and logs its source. ChooseLanguage stores the number
 * that a later StartLanguage reads back.
 */
#include "game/language.h"

#include "game/launch_options.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/system/locale.h"

namespace {
constexpr std::string_view LangKey = "sh_lang";
}  // namespace

Lang LanguageOfTag(std::string_view tag) {
  // The language is the part before any region, script or code set: "zh" in "zh_CN.UTF-8".
  const std::string_view language = tag.substr(0, tag.find_first_of("_-.@"));
  // Setting bit 0x20 lowers ASCII capitals, so "ZH" matches too. The length test comes first to
  // keep both indexes in range.
  const bool zh = language.size() == 2 && (language[0] | 0x20) == 'z' && (language[1] | 0x20) == 'h';
  return zh ? Lang::Zh : Lang::En;
}

Lang PickLanguage(std::optional<Lang> asked, bool capture, std::optional<int> stored, std::string_view systemTag) {
  if (asked) return *asked;
  if (capture) return Lang::Zh;
  // Any stored number other than English's counts as Chinese.
  if (stored) return *stored == int(Lang::En) ? Lang::En : Lang::Zh;
  return LanguageOfTag(systemTag);
}

Lang StartLanguage(const LaunchOptions& launch) {
  const bool capture = launch.Capture();
  // Empty means no stored choice was used, which a default of 0 from GetInt could not express.
  std::optional<int> stored;
  // A capture run keeps to its own rule and reads nothing of the player's.
  if (!launch.Language && !capture && plat::Prefs::HasKey(LangKey)) stored = plat::Prefs::GetInt(LangKey, 0);
  const std::string system = capture ? "" : plat::SystemLanguageTag();
  const Lang lang = PickLanguage(launch.Language, capture, stored, system);
  Text::SetLanguage(lang);
  // These tests follow the order in PickLanguage; change both together or the log will name the
  // wrong source.
  const std::string why = launch.Language ? "-lang"
                          : capture       ? "a capture run"
                          : stored        ? "the player's choice"
                                          : "the system (" + (system.empty() ? "unknown" : system) + ")";
  plat::Log::Info(std::string("[Game] Language ") + (lang == Lang::En ? "en" : "zh") + ", from " + why);
  return lang;
}

void ChooseLanguage(Lang lang) {
  Text::SetLanguage(lang);
  plat::Prefs::SetInt(LangKey, int(lang));
}
