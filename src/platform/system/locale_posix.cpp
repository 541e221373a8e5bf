#include <cstdlib>

#include "platform/system/locale.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace plat {

std::string SystemLanguageTag() {
#ifdef __EMSCRIPTEN__
  // The browser's first choice of language, as the page would read it.
  const char* tag = emscripten_run_script_string("(typeof navigator !== 'undefined' && navigator.language) || ''");
  return tag ? tag : "";
#else
  // The order the C library itself asks them in for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once at start-up
    if (value && *value) return value;
  }
  return {};
#endif
}

}  // namespace plat
