/*
 * Turns the argument list into a LaunchOptions in one pass from left to right, stopping at the
 * first Error. An unusable seed or size does not stop it: the text is kept in BadSeed or BadSize
 * for the caller.
 */
#include "game/launch_options.h"

#include <charconv>
#include <string_view>

namespace {

// A whole decimal number and nothing else; no sign, no overflow.
template <typename T>
bool WholeNumber(std::string_view s, T& out) {
  // from_chars would accept a minus sign for a signed type, so the first character must be a
  // digit.
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Requiring ptr at the end rejects "12a"; a number too large for T sets ec.
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParseSize(std::string_view s, int& w, int& h) {
  // Splits at the first x, so "1280x720x2" fails because "720x2" is not a whole number.
  size_t x = s.find('x');
  if (x == std::string_view::npos || !WholeNumber(s.substr(0, x), w) || !WholeNumber(s.substr(x + 1), h)) return false;
  auto fits = [](int v) { return v >= LaunchOptions::MinSide && v <= LaunchOptions::MaxSide; };
  return fits(w) && fits(h);
}

}  // namespace

LaunchOptions LaunchOptions::Parse(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (size_t i = 0; i < args.size() && !o.Error; ++i) {
    const std::string& a = args[i];
    if (a == "-touch") {
      o.Touch = true;
    } else if (a == "-autoplay") {
      o.Autoplay = true;
    } else if (a == "-keep-prefs") {
      o.KeepPrefs = true;
    } else if (a == "-shots" || a == "-movie" || a == "-take" || a == "-seed" || a == "-size" || a == "-lang" ||
               a == "-daily-layout" || a == "-replay") {
      if (i + 1 == args.size()) {
        o.Error = a + " wants a value after it";
        break;
      }
      const std::string& v = args[++i];
      if (a == "-shots") {
        o.ShotsDir = v;
      } else if (a == "-movie") {
        o.MovieDir = v;
      } else if (a == "-take") {
        o.Take = v;
      } else if (a == "-lang") {
        if (v == "zh")
          o.Language = Lang::Zh;
        else if (v == "en")
          o.Language = Lang::En;
        else
          o.Error = "-lang wants zh or en, not '" + v + "'";
      } else if (a == "-daily-layout") {
        o.DailyLayout = v;
      } else if (a == "-replay") {
        o.Replay = v;
      } else if (a == "-seed") {
        uint32_t n = 0;
        // Clearing both lets a repeated option fully replace the earlier one: "-seed 5 -seed x"
        // leaves only BadSeed.
        o.Seed.reset(), o.BadSeed.reset();
        if (WholeNumber(v, n))
          o.Seed = n;
        else
          o.BadSeed = v;
      } else {
        // Locals are needed because ParseSize may fill w before the height fails; "800xabc" must
        // leave Width at 0.
        int w = 0, h = 0;
        o.Width = o.Height = 0, o.BadSize.reset();
        if (ParseSize(v, w, h))
          o.Width = w, o.Height = h;
        else
          o.BadSize = v;
      }
    } else {
      o.Error = "unknown option '" + a + "'";
    }
  }
  return o;
}
