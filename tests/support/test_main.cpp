// Every test binary runs headless and keeps its files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/game_config.h"
#include "platform/host.h"
#include "platform/identity.h"

namespace {
void SetEnv(const char* name, const std::string& value, bool replace) {
  if (!replace && std::getenv(name)) return;
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}
}  // namespace

int main(int argc, char** argv) {
  plat::SetProgramName(GameConfig::ProgramName);  // as the game's own main does first
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("mf-test-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  SetEnv("XDG_DATA_HOME", tmp.string(), true);
  SetEnv("SDL_AUDIODRIVER", "dummy", false);
  if (!plat::Host::HasDisplay()) SetEnv("SDL_VIDEODRIVER", "offscreen", false);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(tmp, ec);
  return rc;
}
