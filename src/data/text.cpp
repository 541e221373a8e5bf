/*
 * Looks texts up by id in a hash index built from the table on first use, then picks the wording
 * for a language. Get, and the formatting built on it, reads the language from the active
 * services; In takes it as an argument and needs only the index.
 */
#include "data/text.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/log.h"
#include "platform/services.h"

namespace {

struct LanguageState {
  Lang lang = Lang::Zh;
  std::unordered_set<std::string> warned;  // unknown ids already reported
};

const std::unordered_map<std::string_view, const TextEntry*>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const TextEntry*> m;
    // The first of two entries with the same id wins, since emplace never overwrites.
    for (const TextEntry& e : Text::Entries()) m.emplace(e.id, &e);
    return m;
  }();
  return index;
}

const TextEntry* Find(std::string_view id) {
  const auto& index = Index();
  const auto it = index.find(id);
  return it == index.end() ? nullptr : it->second;
}

// An entry with no English yet reads in Chinese.
std::string_view Pick(const TextEntry& e, Lang lang) { return lang == Lang::En && !e.en.empty() ? e.en : e.zh; }

}  // namespace

Lang Text::Language() { return plat::Services::Active().Get<LanguageState>().lang; }

void Text::SetLanguage(Lang lang) { plat::Services::Active().Get<LanguageState>().lang = lang; }

std::string_view Text::Get(std::string_view id) {
  const TextEntry* e = Find(id);
  if (!e) {
    LanguageState& state = plat::Services::Active().Get<LanguageState>();
    // The insert succeeds once per id, so a label redrawn each frame logs once.
    if (state.warned.emplace(id).second) plat::Log::Warn("no text for \"" + std::string(id) + "\"");
    // This view is the caller's own storage and lives no longer than that.
    return id;
  }
  return Pick(*e, Language());
}

std::string_view Text::In(Lang lang, std::string_view id) {
  const TextEntry* e = Find(id);
  return e ? Pick(*e, lang) : id;
}

std::string Text::Format(std::string_view id, std::initializer_list<std::string_view> args) {
  std::string out;
  FormatTo(out, id, args);
  return out;
}

void Text::FormatTo(std::string& out, std::string_view id, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = Get(id);
  // Neither id nor args may view out, which is rewritten while they are read.
  out.clear();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "{N}" with a single digit N names an argument; anything else is kept as written.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const size_t n = size_t(pattern[i + 1] - '0');
      // With two arguments, "{2}" vanishes.
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
      continue;
    }
    out += pattern[i];
  }
}
