// The command line: NUL-separated arguments of any bytes. Parsing must never crash, and the
// result must follow the documented rules: flags anywhere, an option's value is the argument
// after its first occurrence, an option without a following argument does not count.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/game_manager.h"

namespace {

std::optional<std::string> After(const std::vector<std::string>& args, const char* name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  return *(it + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size && args.size() <= 256; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += char(data[i]);
  }
  const LaunchOptions o = LaunchOptions::Parse(args);
  auto has = [&](const char* name) { return std::find(args.begin(), args.end(), name) != args.end(); };
  MF_FUZZ_CHECK(o.Touch == has("-touch"));
  MF_FUZZ_CHECK(o.Autoplay == has("-autoplay"));
  MF_FUZZ_CHECK(o.ShotsDir == After(args, "-shots"));
  MF_FUZZ_CHECK(o.MovieDir == After(args, "-movie"));
  MF_FUZZ_CHECK(o.Take == After(args, "-take").value_or("title"));
  return 0;
}
