// Every test binary runs headless and keeps its files in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("mf-test-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  setenv("XDG_DATA_HOME", tmp.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(tmp, ec);
  return rc;
}
