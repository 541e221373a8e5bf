// One of several processes saving into one prefs file, for test_prefs: each of COUNT rounds raises
// the shared record "sh_best" and this writer's own setting "writerID" to the round's number,
// saves, and only then reports the round on stdout. Whatever a report says was finished.
//   prefs_writer FILE ID COUNT
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/game_config.h"
#include "platform/identity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/system/files.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  plat::Log::SetQuiet(true);
  plat::SetProgramName(GameConfig::ProgramName);  // the game's own file, as the test reads it
  plat::Prefs::SetRule("sh_best", {plat::PrefsMerge::Larger});
  plat::Prefs::SetPath(plat::PathFromUtf8(argv[1]));
  const std::string own = std::string("writer") + argv[2];
  const int count = std::atoi(argv[3]);
  for (int i = 1; i <= count; ++i) {
    plat::Prefs::SetInt("sh_best", i);
    plat::Prefs::SetInt(own, i);
    if (!plat::Prefs::Save()) return 1;
    const std::string line = std::to_string(i) + "\n";
    if (::write(1, line.data(), line.size()) != ssize_t(line.size())) return 1;
  }
  return 0;
}
