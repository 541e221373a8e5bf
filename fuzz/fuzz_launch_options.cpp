// The command line: NUL-separated arguments of any bytes. Parsing must never crash; what it reads
// without an error must say the same when written out as a command line and read again, and a
// size it takes is one a window can have.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/launch_options.h"

namespace {

std::vector<std::string> Written(const LaunchOptions& o) {
  std::vector<std::string> args;
  if (o.Touch) args.push_back("-touch");
  if (o.Autoplay) args.push_back("-autoplay");
  if (o.KeepPrefs) args.push_back("-keep-prefs");
  if (o.ShotsDir) args.insert(args.end(), {"-shots", *o.ShotsDir});
  if (o.MovieDir) args.insert(args.end(), {"-movie", *o.MovieDir});
  if (o.Replay) args.insert(args.end(), {"-replay", *o.Replay});
  args.insert(args.end(), {"-take", o.Take});
  if (o.Seed) args.insert(args.end(), {"-seed", std::to_string(*o.Seed)});
  if (o.BadSeed) args.insert(args.end(), {"-seed", *o.BadSeed});
  if (o.Width) args.insert(args.end(), {"-size", std::to_string(o.Width) + "x" + std::to_string(o.Height)});
  if (o.BadSize) args.insert(args.end(), {"-size", *o.BadSize});
  return args;
}

bool Same(const LaunchOptions& a, const LaunchOptions& b) {
  return a.Touch == b.Touch && a.Autoplay == b.Autoplay && a.KeepPrefs == b.KeepPrefs && a.ShotsDir == b.ShotsDir &&
         a.MovieDir == b.MovieDir && a.Replay == b.Replay && a.Take == b.Take && a.Seed == b.Seed &&
         a.BadSeed == b.BadSeed && a.Width == b.Width && a.Height == b.Height && a.BadSize == b.BadSize &&
         a.Error == b.Error;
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
  MF_FUZZ_CHECK(!(o.Seed && o.BadSeed) && !(o.Width && o.BadSize));
  MF_FUZZ_CHECK((o.Width == 0) == (o.Height == 0));
  if (o.Width) {
    MF_FUZZ_CHECK(o.Width >= LaunchOptions::MinSide && o.Width <= LaunchOptions::MaxSide);
    MF_FUZZ_CHECK(o.Height >= LaunchOptions::MinSide && o.Height <= LaunchOptions::MaxSide);
  }
  if (!o.Error) MF_FUZZ_CHECK(Same(LaunchOptions::Parse(Written(o)), o));
  return 0;
}
