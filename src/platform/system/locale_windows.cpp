#include <windows.h>

#include "platform/system/locale.h"

namespace plat {

std::string SystemLanguageTag() {
  // The language of the menus and dialogs, which is what the player reads, rather than the
  // formats of dates and numbers.
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID lcid = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
  std::string tag;
  for (const wchar_t* c = name; *c; ++c) tag += char(*c & 0x7F);  // tags are ASCII: "zh-CN"
  return tag;
}

}  // namespace plat
