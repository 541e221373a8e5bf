#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/system/files.h"

namespace fs = std::filesystem;

namespace {
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mf-prefs-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs";
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  void Write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::string Read() {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  fs::path dir, file;
};
}  // namespace

TEST_F(PrefsTest, RoundTrip) {
  plat::Prefs::SetPath(file);
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 0);
  EXPECT_FALSE(plat::Prefs::HasKey("sh_best"));
  plat::Prefs::SetInt("sh_best", 3389);
  plat::Prefs::SetInt("sh_unlocked", -5);
  ASSERT_TRUE(plat::Prefs::Save());
  EXPECT_FALSE(fs::exists(dir / "prefs.tmp"));
  plat::Prefs::Reload();
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 3389);
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 1), -5);
}

// A player's folder named in Chinese, and a second save replacing the first: on Windows that is
// the wide-path and replace-existing case.
TEST_F(PrefsTest, SavesOverTheOldFileInAFolderNamedInChinese) {
  const fs::path prefs = dir / plat::PathFromUtf8("玩家 的存档") / "prefs";
  plat::Prefs::SetPath(prefs);
  for (int best : {120, 3389}) {
    plat::Prefs::SetInt("sh_best", best);
    ASSERT_TRUE(plat::Prefs::Save()) << best;
    plat::Prefs::Reload();
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), best);
  }
  EXPECT_EQ(plat::PathToUtf8(plat::Prefs::Path().parent_path().filename()), "玩家 的存档");
  EXPECT_EQ(std::distance(fs::directory_iterator(prefs.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(PrefsTest, DamagedFilesReadAsDefaultsAndAreReplaced) {
  const std::string good = "midnight-forage prefs 1\nsh_best=120\n";
  const std::string cases[] = {
      "",                                                   // empty
      good.substr(0, 30),                                   // truncated mid-line
      std::string("\x00\xff\x13garbage\x00", 11),           // binary
      "midnight-forage prefs 1\nsh_best=12x\n",             // not a number
      "midnight-forage prefs 1\nsh_best=99999999999999\n",  // out of range
      "midnight-forage prefs 1\nno equals sign\n",
      "some other format\nsh_best=1\n",
      std::string(2 << 20, 'a'),  // huge
  };
  for (const auto& bytes : cases) {
    Write(bytes);
    plat::LogCapture log;
    plat::Prefs::SetPath(file);
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 7), 7) << bytes.substr(0, 40);
    EXPECT_EQ(log.Count("Unreadable settings"), 1);
    EXPECT_TRUE(plat::Prefs::SaveIfDirty());  // the damaged file is replaced
    plat::Prefs::Reload();
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 7), 7);
    EXPECT_TRUE(Read().starts_with("midnight-forage prefs 1\n"));
  }
}

TEST_F(PrefsTest, UnwritableFolderKeepsProgressInMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not make a folder read-only";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
#endif
  plat::Prefs::SetPath(file);
  plat::Prefs::SetInt("sh_best", 5);
  ASSERT_TRUE(plat::Prefs::Save());
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  plat::LogCapture log;
  plat::Prefs::SetInt("sh_best", 9);
  EXPECT_FALSE(plat::Prefs::Save());
  EXPECT_FALSE(plat::Prefs::Save());
  EXPECT_EQ(log.Count("Cannot save settings"), 1);
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 9);
  EXPECT_EQ(Read(), "midnight-forage prefs 1\nsh_best=5\n");  // the old file survives intact
}

TEST_F(PrefsTest, SaveOntoAFolderFailsCleanly) {
  // Works as root too: the target path is a directory, so the rename cannot replace it.
  fs::create_directories(file);
  plat::LogCapture log;
  plat::Prefs::SetPath(file);
  plat::Prefs::SetInt("sh_best", 1);
  EXPECT_FALSE(plat::Prefs::Save());
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.tmp"));
}

TEST_F(PrefsTest, FolderThatCannotBeCreated) {
  Write("a file where the folder would go");
  const fs::path cases[] = {
      file / "prefs",
#ifndef _WIN32
      "/proc/midnight-forage-nowhere/prefs",
#endif
  };
  for (const fs::path& path : cases) {
    plat::LogCapture log;
    plat::Prefs::SetPath(path);
    plat::Prefs::SetInt("sh_unlocked", 2);
    EXPECT_FALSE(plat::Prefs::Save()) << path;
    EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 1), 2);
    EXPECT_EQ(log.Count("Cannot save settings"), 1);
  }
}
