#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#endif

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
    plat::Prefs::ClearRules();
  }
  void Write(const std::string& bytes, const fs::path& to = {}) {
    std::ofstream(to.empty() ? file : to, std::ios::binary) << bytes;
  }
  std::string Read(const fs::path& from = {}) {
    std::ifstream f(from.empty() ? file : from, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // Every name in the folder but the prefs file and its lock.
  std::vector<std::string> Others() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path() != file && e.path().filename() != "prefs.lock") names.push_back(e.path().filename().string());
    return names;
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
  EXPECT_TRUE(Others().empty());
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
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(prefs.parent_path())) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), 2u) << "the file and its lock, no temp file";
}

// A file opened in Notepad, or touched by hand: every good line is kept, each kind of damage costs
// one warning, and the next save writes a clean file with the same progress.
TEST_F(PrefsTest, ReaderForgivesLineEndsAMarkAndBadLines) {
  plat::Prefs::SetRule("sh_unlocked", {plat::PrefsMerge::Larger, 1, 3});
  plat::Prefs::SetRule("sh_*", {plat::PrefsMerge::Latest, 0, 1});  // sh_music, sh_sfx
  plat::Prefs::SetRule("sh_best", {plat::PrefsMerge::Larger, 0, INT_MAX});
  struct Case {
    const char* what;
    std::string bytes;
    int best, unlocked, music;  // as read; -1 for the default
    int skipped, outOfRange;    // warnings
  };
  const std::string h = "midnight-forage prefs 1";
  const Case cases[] = {
      {"CRLF", h + "\r\nsh_best=120\r\nsh_unlocked=3\r\nsh_music=1\r\n", 120, 3, 1, 0, 0},
      {"byte-order mark", "\xEF\xBB\xBF" + h + "\nsh_best=120\nsh_unlocked=3\n", 120, 3, -1, 0, 0},
      {"mark and CRLF, no last line end", "\xEF\xBB\xBF" + h + "\r\nsh_best=120\r\nsh_unlocked=3", 120, 3, -1, 0, 0},
      {"bad lines among good ones",
       h + "\nsh_best=120\nno equals sign\nsh_unlocked=12x\n=5\nsh_music=\nbad key!=1\nsh_unlocked=2\n"
           "sh_sfx=99999999999\nsh_music=1\n",
       120, 2, 1, 1, 0},
      {"cut mid-line", h + "\nsh_unlocked=3\nsh_be", -1, 3, -1, 1, 0},
      {"out of range", h + "\nsh_best=-2\nsh_unlocked=4\nsh_music=7\nwin_w=-5\n", -1, -1, -1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    plat::LogCapture log;
    plat::Prefs::SetPath(file);
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", -1), c.best);
    EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", -1), c.unlocked);
    EXPECT_EQ(plat::Prefs::GetInt("sh_music", -1), c.music);
    EXPECT_EQ(plat::Prefs::GetInt("win_w", -5), -5) << "no rule, any value";
    EXPECT_EQ(log.Count("unreadable line"), c.skipped);
    EXPECT_EQ(log.Count("out of range"), c.outOfRange);
    EXPECT_EQ(log.Lines().size(), size_t(c.skipped + c.outOfRange));
    EXPECT_EQ(log.Count("Unreadable settings"), 0);
    plat::Prefs::SetInt("sh_sfx", 1);  // something to save
    ASSERT_TRUE(plat::Prefs::Save());
    EXPECT_FALSE(fs::exists(dir / "prefs.bad"));
    plat::LogCapture reread;
    plat::Prefs::Reload();
    EXPECT_TRUE(reread.Lines().empty()) << "the save wrote a clean file";
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", -1), c.best);
    EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", -1), c.unlocked);
    fs::remove(file);
  }
}

// What is not a settings file at all reads as defaults and, before the first save writes a new
// one, is kept as prefs.bad: only the latest such file.
TEST_F(PrefsTest, UnusableFileIsKeptAsBadBeforeTheFirstSave) {
  const std::string cases[] = {
      std::string("\x00\xff\x13garbage\x00", 11), "some other format\nsh_best=1\n",
      "midnight-forage pref",     // cut inside the first line
      std::string(2 << 20, 'a'),  // huge
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 20));
    Write(bytes);
    plat::LogCapture log;
    plat::Prefs::SetPath(file);
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 7), 7);
    EXPECT_EQ(log.Count("Unreadable settings"), 1);
    EXPECT_TRUE(plat::Prefs::SaveIfDirty());  // the damaged file is replaced even with nothing set
    EXPECT_EQ(log.Count("Kept the unreadable settings file"), 1);
    EXPECT_TRUE(Read(dir / "prefs.bad") == bytes) << "kept whole";
    plat::Prefs::Reload();
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 7), 7);
    EXPECT_TRUE(Read().starts_with("midnight-forage prefs 1\n"));
  }
  EXPECT_EQ(Others(), std::vector<std::string>{"prefs.bad"});
  // An empty file holds nothing worth keeping: the last prefs.bad stays.
  Write("");
  plat::Prefs::SetPath(file);
  EXPECT_TRUE(plat::Prefs::SaveIfDirty());
  EXPECT_EQ(Read(dir / "prefs.bad").size(), size_t(2 << 20));
}

// Another run saved since this one read the file: only what this run changed is written, progress
// keeps the larger value, settings take this run's.
TEST_F(PrefsTest, SaveMergesWithWhatAnotherRunSaved) {
  plat::Prefs::SetRule("sh_best", {plat::PrefsMerge::Larger});
  plat::Prefs::SetRule("sh_unlocked", {plat::PrefsMerge::Larger});
  Write("midnight-forage prefs 1\nsh_best=7753\nsh_music=0\nsh_unlocked=3\nwin_w=1280\n");
  plat::Prefs::SetPath(file);
  // Meanwhile the other run: a better record, a setting, a key of its own; win_w as it was.
  Write("midnight-forage prefs 1\nsh_best=9000\nsh_music=1\nsh_unlocked=3\nwin_w=1280\nother=5\n");
  plat::Prefs::SetInt("win_w", 900);      // a setting: this run's value
  plat::Prefs::SetInt("sh_best", 8000);   // a record lower than the other run's: theirs stays
  plat::Prefs::SetInt("sh_unlocked", 4);  // higher: ours
  ASSERT_TRUE(plat::Prefs::Save());
  EXPECT_EQ(Read(), "midnight-forage prefs 1\nother=5\nsh_best=9000\nsh_music=1\nsh_unlocked=4\nwin_w=900\n");
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 9000) << "what was merged is what this run sees";
  // A run that changed nothing since its last save writes nothing back, however stale.
  Write("midnight-forage prefs 1\nsh_best=1\n");
  EXPECT_TRUE(plat::Prefs::SaveIfDirty());
  EXPECT_EQ(Read(), "midnight-forage prefs 1\nsh_best=1\n");
  // The other run's record is gone from disk; this run's own setting is written back alone.
  plat::Prefs::SetInt("sh_music", 0);
  ASSERT_TRUE(plat::Prefs::Save());
  EXPECT_EQ(Read(), "midnight-forage prefs 1\nsh_best=1\nsh_music=0\n");
}

TEST_F(PrefsTest, RulesByKeyAndPrefix) {
  plat::Prefs::SetRule("a*", {plat::PrefsMerge::Larger, 0, 10});
  plat::Prefs::SetRule("ab*", {plat::PrefsMerge::Latest, 0, 5});
  plat::Prefs::SetRule("abc", {plat::PrefsMerge::Larger, 0, 100});
  Write("midnight-forage prefs 1\na=9\nab=9\nabc=9\nabd=4\nb=-1\n");
  plat::Prefs::SetPath(file);
  EXPECT_EQ(plat::Prefs::GetInt("a", 0), 9);
  EXPECT_EQ(plat::Prefs::GetInt("ab", 0), 0) << "the longer prefix's range";
  EXPECT_EQ(plat::Prefs::GetInt("abc", 0), 9) << "the key's own rule";
  Write("midnight-forage prefs 1\na=8\nabc=50\nabd=5\n");
  for (const char* k : {"a", "abc", "abd"}) plat::Prefs::SetInt(k, 3);
  ASSERT_TRUE(plat::Prefs::Save());
  EXPECT_EQ(Read(), "midnight-forage prefs 1\na=8\nabc=50\nabd=3\n");
  // A rule set after the values were read still checks them.
  Write("midnight-forage prefs 1\nlate=99\n");
  plat::Prefs::SetPath(file);
  plat::LogCapture log;
  plat::Prefs::SetRule("late", {plat::PrefsMerge::Latest, 0, 1});
  EXPECT_FALSE(plat::Prefs::HasKey("late"));
  EXPECT_EQ(log.Count("out of range"), 1);
}

// What a save hands a host that keeps its own copy (the browser's storage): only the keys this
// run changed, each with the rule its name or prefix has; everything after DeleteAll.
TEST_F(PrefsTest, SavedKeysGoToTheHostWithTheirRules) {
  plat::Prefs::SetRule("sh_rec_*", {plat::PrefsMerge::Larger, 0, 1000});
  Write("midnight-forage prefs 1\nsh_music=1\nsh_rec_2=40\n");
  plat::Prefs::SetPath(file);
  plat::Prefs::SetInt("sh_rec_1", 70);
  plat::Prefs::SetInt("sh_sfx", 1);
  std::map<std::string, std::pair<int, plat::PrefsMerge>> seen;
  auto collect = [&] {
    seen.clear();
    plat::Prefs::ForEachSaved([&](std::string_view k, int v, const plat::PrefsRule& r) {
      seen[std::string(k)] = {v, r.merge};
    });
  };
  collect();
  EXPECT_FALSE(plat::Prefs::SavesAll());
  EXPECT_EQ(seen,
            (decltype(seen){{"sh_rec_1", {70, plat::PrefsMerge::Larger}}, {"sh_sfx", {1, plat::PrefsMerge::Latest}}}));
  ASSERT_TRUE(plat::Prefs::Save());
  collect();
  EXPECT_TRUE(seen.empty()) << "a save hands each change on once";
  plat::Prefs::DeleteAll();
  plat::Prefs::SetInt("sh_music", 0);
  collect();
  EXPECT_TRUE(plat::Prefs::SavesAll());
  EXPECT_EQ(seen.size(), 1u);
}

// Temp names are the writer's own and made afresh: a link planted under one (or under the old
// shared "prefs.tmp") is never written through, and a killed writer's leftovers go.
TEST_F(PrefsTest, TempFilesAreNeverWrittenThroughALink) {
#ifdef _WIN32
  GTEST_SKIP() << "links need privileges on Windows";
#else
  const fs::path victim = dir / "victim";
  Write("precious", victim);
  for (const std::string& name :
       {std::string("prefs.tmp"), "prefs." + std::to_string(::getpid()) + "-0.tmp", std::string("prefs.1-1.tmp")})
    fs::create_symlink(victim, dir / name);
  Write("x", dir / "prefs.77-3.tmp");
  plat::Prefs::SetPath(file);
  for (int i = 0; i < 3; ++i) {
    plat::Prefs::SetInt("sh_best", i + 1);
    ASSERT_TRUE(plat::Prefs::Save());
  }
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_EQ(Others(), std::vector<std::string>{"victim"});
  plat::Prefs::Reload();
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 3);
#endif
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
  EXPECT_EQ(Others(), std::vector<std::string>{});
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

// A save that failed is tried again later without anyone asking, and succeeds once it can.
TEST_F(PrefsTest, FailedSaveIsRetried) {
  const fs::path blocked = dir / "blocked";
  Write("a file where the folder would go", blocked);
  plat::Prefs::SetPath(blocked / "prefs");
  plat::Prefs::SetInt("sh_best", 42);
  plat::LogCapture log;
  EXPECT_FALSE(plat::Prefs::Save());
  EXPECT_TRUE(plat::Prefs::SaveFailed());
  for (int i = 0; i < 2; ++i) plat::Prefs::RetryFailedSave(3);  // not yet the third call
  fs::remove(blocked);
  plat::Prefs::RetryFailedSave(3);
  EXPECT_FALSE(plat::Prefs::SaveFailed());
  EXPECT_EQ(log.Count("Cannot save settings"), 1);
  EXPECT_EQ(Read(blocked / "prefs"), "midnight-forage prefs 1\nsh_best=42\n");
}

TEST_F(PrefsTest, KeptInMemoryStartsFromDefaultsAndWritesNothing) {
  Write("midnight-forage prefs 1\nsh_best=50\n");
  plat::Prefs::SetPath(file);
  plat::Prefs::KeepInMemory();
  EXPECT_FALSE(plat::Prefs::HasKey("sh_best"));
  plat::Prefs::SetInt("sh_best", 4231);
  EXPECT_TRUE(plat::Prefs::Save());
  EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 4231);
  EXPECT_EQ(Read(), "midnight-forage prefs 1\nsh_best=50\n");
  EXPECT_TRUE(Others().empty());
  EXPECT_TRUE(plat::Prefs::Path().empty());
}

#ifndef _WIN32
// An empty or relative XDG_DATA_HOME is not a place: the folder is ~/.local/share's then.
TEST(DataFolder, FollowsTheXdgRules) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  const char* given = std::getenv("HOME");
  const std::string home = given ? given : "";
  ASSERT_TRUE(home.starts_with("/"));
  const fs::path fallback = fs::path(home) / ".local/share/midnight-forage";
  struct Case {
    const char* value;  // nullptr: unset
    fs::path want;
  };
  const Case cases[] = {
      {"/data/x", "/data/x/midnight-forage"}, {"", fallback}, {"relative/dir", fallback}, {nullptr, fallback}};
  for (const Case& c : cases) {
    if (c.value)
      setenv("XDG_DATA_HOME", c.value, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(plat::UserDataFolder("midnight-forage"), c.want) << (c.value ? c.value : "unset");
  }
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// Two real processes save into one file in a loop and are killed (SIGKILL) at random points, over
// and over: after every round the file is readable and holds at least what any finished save held,
// the shared record and each writer's own setting alike.
TEST_F(PrefsTest, TwoWritersKilledAtRandomNeverLoseAFinishedSave) {
  struct Writer {
    pid_t pid = -1;
    int out = -1;
    int reported = 0;  // the last round it said was saved
  };
  auto start = [&](int id) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    Writer w;
    w.pid = ::fork();
    if (w.pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      const std::string idText = std::to_string(id);
      ::execl(MF_PREFS_WRITER, MF_PREFS_WRITER, file.c_str(), idText.c_str(), "400", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    w.out = fds[0];
    return w;
  };
  // Reads reports until `count` more have come (or the writer ended).
  auto await = [](Writer& w, int count) {
    std::string buffer;
    char c;
    while (count > 0 && ::read(w.out, &c, 1) == 1) {
      if (c != '\n') {
        buffer += c;
        continue;
      }
      w.reported = std::max(w.reported, std::stoi(buffer));
      buffer.clear();
      --count;
    }
  };
  std::mt19937 chance(25);
  int best = 0;
  for (int round = 0; round < 12; ++round) {
    Writer w[2] = {start(0), start(1)};
    // Each is killed after a random number of finished saves, while it is busy with the next.
    for (int i : {0, 1}) {
      await(w[i], int(chance() % 25) + 1);
      ::kill(w[i].pid, SIGKILL);
    }
    for (int i : {0, 1}) {
      // Reports that came in before the kill landed still count.
      await(w[i], 1 << 20);
      int status = 0;
      ::waitpid(w[i].pid, &status, 0);
      ::close(w[i].out);
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
      // Each run starts from 1 again: the record must stay at the best of all rounds.
      best = std::max(best, w[i].reported);
    }
    plat::LogCapture log;
    plat::Prefs::SetPath(file);
    ASSERT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines().front();
    EXPECT_GE(plat::Prefs::GetInt("sh_best", 0), best) << "round " << round;
    for (int i : {0, 1})
      EXPECT_GE(plat::Prefs::GetInt("writer" + std::to_string(i), 0), w[i].reported) << "round " << round;
  }
  EXPECT_GT(best, 0);
}
#endif
