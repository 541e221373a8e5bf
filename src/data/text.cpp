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
    for (const TextEntry& e : Text::Entries()) m.emplace(e.id, &e);
    return m;
  }();
  return index;
}

}  // namespace

Lang Text::Language() { return plat::Services::Active().Get<LanguageState>().lang; }

void Text::SetLanguage(Lang lang) { plat::Services::Active().Get<LanguageState>().lang = lang; }

std::string_view Text::Get(std::string_view id) {
  const auto& index = Index();
  const auto it = index.find(id);
  if (it == index.end()) {
    LanguageState& state = plat::Services::Active().Get<LanguageState>();
    if (state.warned.emplace(id).second) plat::Log::Warn("no text for \"" + std::string(id) + "\"");
    return id;
  }
  const TextEntry& e = *it->second;
  return Language() == Lang::En && !e.en.empty() ? e.en : e.zh;
}

std::string Text::Format(std::string_view id, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = Get(id);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    // "{N}" with a single digit N names an argument; anything else is kept as written.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const size_t n = size_t(pattern[i + 1] - '0');
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
      continue;
    }
    out += pattern[i];
  }
  return out;
}
