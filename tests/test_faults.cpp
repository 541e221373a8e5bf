// What the game survives: no sound device, no usable font, pictures and music that are missing or
// damaged, settings that cannot be saved, and windows that shrink to nothing or keep changing.
//
// Sections: fresh runs | sound | pictures | music | fonts | settings | window
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/text.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/text/text.h"
#include "platform/ui/label.h"
#include "support/game_fixture.h"
#include "ui/hud.h"
#include "ui/screen_fit.h"
#include "visuals/art.h"

namespace fs = std::filesystem;
using mf_test::GameTest;
using plat::Input;
using plat::Key;

namespace {

// ---- fresh runs ----------------------------------------------------------------------------
// A fresh scene brings fresh services: the picture cache by name and the one attempt to open the
// sound device start over, so each case below is a player's fresh start on the shared test app.

struct Checks {
  int failed = 0;
  void Expect(bool ok, const std::string& what) {
    if (ok) return;
    ADD_FAILURE() << "check failed: " << what;
    ++failed;
  }
};

int ExactLines(const plat::LogCapture& log, const std::string& line) {
  int n = 0;
  for (const auto& l : log.Lines()) n += l == line;
  return n;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Starts the game, plays level 1 for two seconds with a dash and decoys, wins it, and plays into
// level 2: everything a level shows is created and drawn at least once. Coarse frames (the
// longest step the game takes, a thirtieth of a second) keep it quick.
void PlayThroughALevel(plat::App& app, GameManager* game, Checks& c) {
  game->StartLevel(1);
  game->BeginPlay();
  const float timeLeft = game->TimeLeft();
  const Vec2 start = game->Player->Pos;
  Input::InjectKey(Key::D, true);
  for (int i = 0; i < 60; ++i) {
    if (i == 10) game->TryDash();
    if (i == 20) game->TryDecoy();
    app.Frame(1.0f / 30);
  }
  Input::InjectKey(Key::D, false);
  c.Expect(game->Status() == GameStatus::Playing, "the level is still being played");
  c.Expect(game->TimeLeft() < timeLeft - 1.5f, "the level clock ran");
  c.Expect(game->Player->Pos.x > start.x + 100, "the roach moved");
  game->SetFoodEaten(float(game->Def()->TargetFood) + 1);
  game->SetInvulnerable(true);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  game->TickGame(0, {});
  c.Expect(game->Status() == GameStatus::LevelComplete, "the level can be won");
  for (int i = 0; i < 20; ++i) app.Frame(1.0f / 30);
  game->NextLevel();
  for (int i = 0; i < 10; ++i) app.Frame(1.0f / 30);
  c.Expect(game->LevelNumber() == 2, "the next level starts");
}

// A fresh run of the game on the shared app, played through a level: `before` runs first (to
// break something), `after` checks what was logged. The asset root comes back afterwards.
void PlayFreshRun(const std::function<void()>& before,
                  const std::function<void(const plat::LogCapture&, Checks&)>& after) {
  Checks c;
  plat::App& app = mf_test::SharedApp();
  const fs::path root = plat::Resources::Root();
  app.ResetScene();
  app.SetWindowSize(480, 270);  // small frames draw fast; the layout is the same at any size
  mf_test::FreshPrefs();
  before();
  {
    plat::LogCapture log;
    Art::Prefetch(app.OutputHeight());  // as the game starts: on worker threads
    Art::PaintAhead();
    Sfx::DeferMusic();
    Sfx::PrefetchClips();
    auto* game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app.Frame(1.0f / 60);
    PlayThroughALevel(app, game, c);
    after(log, c);
    app.ResetScene();
  }
  plat::Resources::SetRoot(root);
}

// A copy of the assets folder made of links to the real files, so single files can be taken away
// or replaced without touching the originals.
class AssetCopy {
 public:
  explicit AssetCopy(const std::string& name) {
    _dir = fs::temp_directory_path() / ("mf-faults-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    const fs::path& real = plat::Resources::Root();
    for (const auto& entry : fs::recursive_directory_iterator(real)) {
      const fs::path to = _dir / fs::relative(entry.path(), real);
      if (entry.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(entry.path(), to);
    }
  }
  ~AssetCopy() {
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  const fs::path& Dir() const { return _dir; }
  void Remove(const std::string& file) { fs::remove(_dir / file); }
  void Replace(const std::string& file, const std::string& bytes) {
    fs::remove(_dir / file);
    WriteBytes(_dir / file, bytes);
  }

 private:
  fs::path _dir;
};

std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(plat::Resources::Root() / "Art"))
    if (e.path().extension() == ".png") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The English title lettering is drawn only in an English run; every other picture in any run.
bool EnglishOnly(const std::string& name) { return name.ends_with("_en"); }

// ---- sound ---------------------------------------------------------------------------------

TEST(NoSoundDevice, TheGamePlaysSilentlyWithOneWarning) {
  const char* given = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = given ? given : "";
  PlayFreshRun([] { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); },  // before the first sound opens it
               [](const plat::LogCapture& log, Checks& c) {
                 c.Expect(log.Count("[Audio] No sound output") == 1, "one warning about the sound");
                 c.Expect(!plat::AudioDevice::IsOpen(), "no device is open");
                 c.Expect(Sfx::Instance && Sfx::Instance->MusicPlaying(), "the music plays on, silently");
               });
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

// ---- pictures ------------------------------------------------------------------------------

TEST(DamagedPictures, EachMissingPictureWarnsOnceAndALevelStillPlays) {
  for (const std::string& name : PictureNames()) {
    SCOPED_TRACE(name);
    AssetCopy assets("missing-" + name);
    assets.Remove("Art/" + name + ".png");
    const fs::path root = assets.Dir();
    const Lang lang = EnglishOnly(name) ? Lang::En : Lang::Zh;
    PlayFreshRun(
        [root, lang] {
          plat::Resources::SetRoot(root);
          Text::SetLanguage(lang);
        },
        [name](const plat::LogCapture& log, Checks& c) {
          c.Expect(ExactLines(log, "[Art] Missing texture: " + name) == 1, "one warning for it");
          c.Expect(log.Count("Missing texture") == 1, "and none for the others");
        });
  }
}

// Replaces an asset with a damaged copy of itself, in one of three ways.
void Damage(AssetCopy& assets, const std::string& file, size_t way) {
  const std::string good = ReadBytes(plat::Resources::Root() / file);
  std::string bad;
  if (way % 3 == 0) bad = good.substr(0, good.size() / 2);                           // cut in the pixel data
  if (way % 3 == 1) bad = good.substr(0, 8) + std::string(good.size() - 8, '\x5a');  // signature, then garbage
  if (way % 3 == 2) bad = good.substr(0, 40);                                        // cut in the header
  assets.Replace(file, bad);
}

TEST(DamagedPictures, CutOrGarbledPicturesCountAsMissing) {
  // Every picture damaged at once, its small copy too, each in one of three ways; a Chinese run
  // asks for all but the English ones.
  const std::vector<std::string> names = PictureNames();
  AssetCopy assets("damaged-art");
  for (size_t i = 0; i < names.size(); ++i) {
    Damage(assets, "Art/" + names[i] + ".png", i);
    if (fs::exists(plat::Resources::Root() / "Art/1x" / (names[i] + ".png")))
      Damage(assets, "Art/1x/" + names[i] + ".png", i);
  }
  const fs::path root = assets.Dir();
  PlayFreshRun([root] { plat::Resources::SetRoot(root); },
               [names](const plat::LogCapture& log, Checks& c) {
                 int asked = 0;
                 for (const auto& name : names) {
                   if (EnglishOnly(name)) continue;
                   c.Expect(ExactLines(log, "[Art] Missing texture: " + name) == 1, "one warning for " + name);
                   ++asked;
                 }
                 c.Expect(log.Count("Missing texture") == asked, "one each, no more");
               });
}

TEST(DamagedPictures, DamagedSmallCopiesFallBackToTheFullPictures) {
  // The fresh game's window is small enough to load every picture from its small copy.
  AssetCopy assets("damaged-small-art");
  size_t way = 0;
  for (const auto& e : fs::directory_iterator(plat::Resources::Root() / "Art/1x"))
    Damage(assets, "Art/1x/" + e.path().filename().string(), way++);
  ASSERT_GT(way, 0u);
  const fs::path root = assets.Dir();
  PlayFreshRun([root] { plat::Resources::SetRoot(root); },
               [](const plat::LogCapture& log, Checks& c) {
                 c.Expect(log.Count("Missing texture") == 0, "no picture is missing");
               });
}

// ---- music ---------------------------------------------------------------------------------

// Builds the game on the shared test app with the asset root pointed elsewhere; the music is
// loaded anew by every game, so these cases need no process of their own.
class GameOnAssets {
 public:
  explicit GameOnAssets(const fs::path& root) : _app(mf_test::SharedApp()), _saved(plat::Resources::Root()) {
    _app.ResetScene();
    _app.SetWindowSize(480, 270);
    mf_test::FreshPrefs();
    plat::Resources::SetRoot(root);
    game = _app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    _app.Frame(1.0f / 60);
  }
  ~GameOnAssets() {
    _app.ResetScene();
    plat::Resources::SetRoot(_saved);
  }
  void Play(Checks& c) { PlayThroughALevel(_app, game, c); }
  GameManager* game = nullptr;

 private:
  plat::App& _app;
  fs::path _saved;
};

TEST(DamagedMusic, CountsAsMissingUnlessWhatIsLeftStillDecodes) {
  const std::string music = "Audio/bgm_kitchen_heist.ogg";
  const std::string good = ReadBytes(plat::Resources::Root() / music);
  const auto full = plat::AudioClip::Load(plat::Resources::Root() / music);
  ASSERT_NE(full, nullptr);
  struct Case {
    const char* what;
    std::string bytes;
    bool plays;  // a shorter loop from what is left
  };
  const Case cases[] = {
      {"empty", "", false},
      {"garbage after the page signature", "OggS" + std::string(good.size() - 4, '\x5a'), false},
      {"cut inside the headers", good.substr(0, 3000), false},
      {"cut in half", good.substr(0, good.size() / 2), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    AssetCopy assets("music");
    assets.Replace(music, k.bytes);
    plat::LogCapture log;
    Checks c;
    {
      GameOnAssets run(assets.Dir());
      const auto* clip = Sfx::Instance->MusicSource()->Clip().get();
      if (k.plays) {
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->SampleCount(), full->SampleCount() / 4);
        EXPECT_LT(clip->SampleCount(), full->SampleCount());
        EXPECT_FALSE(log.Contains("Cannot decode"));
      } else {
        EXPECT_EQ(clip, nullptr);
        EXPECT_EQ(ExactLines(log, "[Sfx] BGM clip missing"), 1);
        EXPECT_EQ(log.Count("bgm_kitchen_heist.ogg"), 1) << "the decoder names the file once";
      }
      run.Play(c);
      EXPECT_EQ(log.Count("[Sfx]"), k.plays ? 0 : 1) << "playing a level adds no warnings";
    }
    EXPECT_EQ(c.failed, 0);
  }
}

// ---- fonts ---------------------------------------------------------------------------------

void CollectLabels(plat::Node* node, std::vector<plat::Label*>& out) {
  if (auto* label = node->GetComponent<plat::Label>()) out.push_back(label);
  for (size_t i = 0; i < node->ChildCount(); ++i) CollectLabels(node->Child(i), out);
}

TEST_F(GameTest, WithNoUsableFontEveryLabelDrawsWithTheBuiltInFace) {
  plat::FontLibrary library;
  plat::LogCapture log;
  plat::Font* font = library.Resolve({.coverage = "暗夜觅食记得分开始游戏"});
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsBuiltin());
  EXPECT_EQ(log.Count("[Text]"), 1) << "one warning names the fallback";

  std::vector<plat::Label*> labels;
  CollectLabels(game->GetNode(), labels);
  ASSERT_GT(labels.size(), 10u);
  for (auto* label : labels) label->SetFont(font);
  StartPlaying();
  Frames(3);
  int drawn = 0;
  for (auto* label : labels) {
    if (!label->GetNode()->ActiveInHierarchy() || label->Text().empty()) continue;
    EXPECT_FALSE(label->Layout().Quads().empty()) << "\"" << label->Text() << "\" drew nothing";
    ++drawn;
  }
  EXPECT_GT(drawn, 3) << "the play screen shows its labels";
  app->ResetScene();  // the labels go before the fonts they point at
}

// ---- settings ------------------------------------------------------------------------------

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mf-faults-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, file;
};

// A write cut off after a few bytes (as on a full disk): the file on disk stays as it was.
TEST_F(SettingsFileTest, SaveThatFailsHalfWayKeepsThePreviousFile) {
  struct Case {
    const char* what;
    std::function<void()> sabotage, repair;
  };
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const Case cases[] = {
      {"cut off after 32 bytes",
       [&] {
         std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
         rlimit small = saved;
         small.rlim_cur = 32;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] { setrlimit(RLIMIT_FSIZE, &saved); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    plat::Prefs::SetPath(file);
    plat::Prefs::SetInt("sh_best", 120);
    plat::Prefs::SetInt("sh_unlocked", 2);
    ASSERT_TRUE(plat::Prefs::Save());
    const std::string before = ReadBytes(file);
    for (int i = 0; i < 20; ++i) plat::Prefs::SetInt("key" + std::to_string(i), i);  // longer than 32 bytes
    plat::Prefs::SetInt("sh_best", 999);

    plat::LogCapture log;
    c.sabotage();
    const bool saved1 = plat::Prefs::Save();
    c.repair();
    EXPECT_FALSE(saved1);
    EXPECT_EQ(ReadBytes(file), before);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_NE(e.path().extension(), ".tmp") << "no half-written file is left: " << e.path();
    EXPECT_EQ(log.Count("Cannot save settings"), 1);
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 999) << "progress is kept in memory";

    ASSERT_TRUE(plat::Prefs::Save()) << "the next save works again";
    plat::Prefs::Reload();
    EXPECT_EQ(plat::Prefs::GetInt("sh_best", 0), 999);
    EXPECT_EQ(plat::Prefs::GetInt("key19", 0), 19);
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

// The game started on a settings file as it might be found: progress in it is used as far as it
// makes sense, a damaged one is replaced by the first save, and play goes on either way.
TEST_F(SettingsFileTest, GameStartsOnDamagedOrOutOfRangeSettings) {
  struct Case {
    const char* what;
    std::string bytes;
    int unlocked;  // the level Continue starts
    int warnings;  // lines of the prefs reader
  };
  const Case cases[] = {
      {"binary garbage", std::string("\x00\xff\x13garbage\x00", 11), 1, 1},
      {"cut mid-line", "midnight-forage prefs 1\nsh_unlocked=3\nsh_be", 3, 1},  // the good line is kept
      {"huge", std::string(3 << 20, '7'), 1, 1},
      {"values out of range",  // each reads as its default
       "midnight-forage prefs 1\nsh_best=-2147483648\nsh_music=7\nsh_sfx=-1\nsh_unlocked=2147483647\n", 1, 4},
      {"saved in Notepad", "\xEF\xBB\xBFmidnight-forage prefs 1\r\nsh_best=50\r\nsh_unlocked=3\r\n", 3, 0},
  };
  plat::App& app = mf_test::SharedApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes);
    app.ResetScene();
    app.SetWindowSize(480, 270);
    plat::LogCapture log;
    plat::Prefs::SetPath(file);
    auto* game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app.Frame(1.0f / 60);
    EXPECT_EQ(log.Count("[Prefs]"), c.warnings);
    EXPECT_EQ(game->Status(), GameStatus::Start);
    EXPECT_FALSE(Sfx::Instance->MusicMuted() || Sfx::Instance->SfxMuted()) << "only 1 means muted";
    game->ContinueFromSave();
    EXPECT_EQ(game->LevelNumber(), c.unlocked);
    game->BeginPlay();
    Checks checks;
    PlayThroughALevel(app, game, checks);
    EXPECT_EQ(checks.failed, 0);
    plat::LogCapture reread;
    plat::Prefs::Reload();
    EXPECT_TRUE(reread.Lines().empty()) << "the win saved a readable file";
    EXPECT_GE(plat::Prefs::GetInt("sh_unlocked", 0), 2);
    app.ResetScene();
  }
}

// As root nothing stops a write by permissions, so the folder cannot exist: its parent is a file.
class UnsavableProgressTest : public GameTest {
  void BeforeGame() override {
    _dir = fs::temp_directory_path() / ("mf-faults-blocked-" + std::to_string(::getpid()));
    fs::create_directories(_dir);
    WriteBytes(_dir / "not-a-folder", "x");
    plat::Prefs::SetPath(_dir / "not-a-folder" / "midnight-forage" / "prefs");
  }
  void TearDown() override {
    GameTest::TearDown();
    mf_test::FreshPrefs();  // or the save at exit would make the folder after all
    fs::remove_all(_dir);
  }
  fs::path _dir;
};

TEST_F(UnsavableProgressTest, WinningKeepsProgressInMemoryWithOneWarning) {
  plat::LogCapture log;
  Checks c;
  PlayThroughALevel(*app, game, c);  // wins level 1, which saves
  EXPECT_EQ(c.failed, 0);
  EXPECT_EQ(GameManager::UnlockedLevel(), 2);
  constexpr std::string_view Told = "进度无法保存：存档文件夹不可写。";
  EXPECT_EQ(game->GetHud()->ToastText(), Told) << "the player is told";
  game->GetHud()->ShowToast("another");
  game->BeginPlay();
  game->SetFoodEaten(float(game->Def()->TargetFood) + 1);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  game->TickGame(0, {});
  ASSERT_EQ(game->Status(), GameStatus::LevelComplete);  // a second save, still refused
  EXPECT_EQ(GameManager::UnlockedLevel(), 3);
  EXPECT_EQ(log.Count("Cannot save settings"), 1);
  EXPECT_EQ(game->GetHud()->ToastText(), "another") << "once";
  game->ContinueFromSave();
  EXPECT_EQ(game->LevelNumber(), 3);
}

// ---- window --------------------------------------------------------------------------------

void ExpectSaneViewport(const plat::Rect& v, int w, int h) {
  for (float f : {v.x, v.y, v.w, v.h}) ASSERT_TRUE(std::isfinite(f)) << w << "x" << h;
  EXPECT_GE(v.x, 0);
  EXPECT_GE(v.y, 0);
  EXPECT_LE(v.x + v.w, 1.0001f);
  EXPECT_LE(v.y + v.h, 1.0001f);
  if (w <= 0 || h <= 0) return;
  EXPECT_NEAR(v.w * float(w) / (v.h * float(h)), 16.0f / 9.0f, 16.0f / 9.0f * 0.02f + 2.0f / float(h)) << w << "x" << h;
}

TEST_F(GameTest, ResizingWhilePlayingToAnySizeKeepsTheGameGoing) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1280, 720}, {1280, 0}, {1, 1}, {3840, 2160}, {7680, 64},
                        {64, 4320},  {2, 1},    {1, 2}, {1024, 768},  {640, 360}};
  StartPlaying();
  game->SetInvulnerable(true);
  const float timeLeft = game->TimeLeft();
  // The clock runs until the first upright size, whose turn card pauses the level.
  int frames = 0;
  bool upright = false;
  for (int round = 0; round < 4; ++round)
    for (const Size& s : sizes) {
      app->SetWindowSize(s.w, s.h);
      Frames(1);
      upright = upright || app->OutputHeight() > app->OutputWidth() * ScreenFit::UprightRatio;
      if (!upright) ++frames;
      ASSERT_GT(app->OutputWidth(), 0);
      ASSERT_GT(app->OutputHeight(), 0) << "a window never has no height";
      ExpectSaneViewport(game->PlayView(), app->OutputWidth(), app->OutputHeight());
    }
  EXPECT_EQ(app->OutputWidth(), 640);
  EXPECT_EQ(app->OutputHeight(), 360);
  EXPECT_TRUE(upright);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_NEAR(game->TimeLeft(), timeLeft - float(frames) / 60, 0.01f);
}

TEST_F(GameTest, MinimiseAndRestorePauseThePlayAndDrawOnAfterwards) {
  StartPlaying();
  Input::InjectKey(Key::D, true);
  Frames(2);
  // The offscreen driver has no window manager, so the events a desktop sends come by hand too.
  auto push = [&](Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app->Window());
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  SDL_MinimizeWindow(app->Window());
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0);
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(30);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_FALSE(Input::GetKey(Key::D)) << "nothing stays held while minimised";
  SDL_RestoreWindow(app->Window());
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
  push(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(2);
  EXPECT_EQ(game->Status(), GameStatus::Paused) << "coming back does not resume by itself";
  game->TogglePause();
  const float timeLeft = game->TimeLeft();
  Frames(10);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_LT(game->TimeLeft(), timeLeft);
  ExpectSaneViewport(game->PlayView(), app->OutputWidth(), app->OutputHeight());
}

}  // namespace
