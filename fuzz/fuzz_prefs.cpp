// The settings file as it might be found on disk: any bytes. Loading must never crash, no value
// outside its key's range may be read, and whatever was read (or the defaults) must survive a save
// (which reads the file again and merges) and a reload unchanged.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/game_config.h"
#include "fuzz_support.h"
#include "platform/identity.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Keys worth asking about: the game's own, plus whatever stands before an '=' in the input.
std::vector<std::string> CandidateKeys(const std::string& text) {
  std::vector<std::string> keys = {"sh_best", "sh_unlocked", "sh_music", "sh_sfx"};
  size_t start = 0;
  while (start < text.size() && keys.size() < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t eq = text.find('=', start);
    if (eq < end) keys.push_back(text.substr(start, eq - start));
    start = end + 1;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto file = [] {
    plat::Log::SetQuiet(true);
    plat::SetProgramName(GameConfig::ProgramName);  // the corpus holds the game's own files
    // Ranges as the game sets them, so that reading checks them too (sh_best is left free: the
    // input picks a value for it below).
    plat::Prefs::SetRule("sh_unlocked", {plat::PrefsMerge::Larger, 1, 3});
    plat::Prefs::SetRule("sh_music", {plat::PrefsMerge::Latest, 0, 1});
    plat::Prefs::SetRule("sh_sfx", {plat::PrefsMerge::Latest, 0, 1});
    return mf_fuzz::ScratchFile("prefs");
  }();
  mf_fuzz::WriteFile(file, data, size);
  const std::string input(reinterpret_cast<const char*>(data), size);

  plat::Prefs::SetPath(file);
  const std::vector<std::string> keys = CandidateKeys(input);
  struct Range {
    const char* key;
    int min, max;
  };
  for (const Range& r : {Range{"sh_unlocked", 1, 3}, Range{"sh_music", 0, 1}, Range{"sh_sfx", 0, 1}}) {
    const int v = plat::Prefs::GetInt(r.key, r.min);
    MF_FUZZ_CHECK(v >= r.min && v <= r.max);
  }
  for (const auto& k : keys) {
    // Stored exactly when neither of two defaults shows through.
    const bool stored = plat::Prefs::GetInt(k, 0) != 0 || plat::Prefs::GetInt(k, 1) != 1;
    MF_FUZZ_CHECK(plat::Prefs::HasKey(k) == stored);
  }
  // A value chosen by the input, under one of the game's keys, must come back too.
  const int chosen =
      size >= 4 ? int(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24)
                : -1;
  plat::Prefs::SetInt("sh_best", chosen);
  MF_FUZZ_CHECK(plat::Prefs::GetInt("sh_best", 0) == chosen);
  constexpr int Unset = -123456789;
  std::vector<int> before;
  before.reserve(keys.size());
  for (const auto& k : keys) before.push_back(plat::Prefs::GetInt(k, Unset));

  MF_FUZZ_CHECK(plat::Prefs::Save());
  const std::string saved = ReadAll(file);
  plat::LogCapture log;
  plat::Prefs::Reload();
  MF_FUZZ_CHECK(log.Lines().empty());  // what we write we can read
  for (size_t i = 0; i < keys.size(); ++i) MF_FUZZ_CHECK(plat::Prefs::GetInt(keys[i], Unset) == before[i]);
  MF_FUZZ_CHECK(plat::Prefs::Save());
  MF_FUZZ_CHECK(ReadAll(file) == saved);  // saving is stable
  return 0;
}
