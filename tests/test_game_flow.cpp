// The controller's state machine, input gathering, camera fit and stored progress.
#include <SDL.h>
#include <gtest/gtest.h>

#include "actors/chef_henri.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/text.h"
#include "game/progress.h"
#include "platform/log.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

using mf_test::GameTest;
using plat::Input;
using plat::Key;

TEST_F(GameTest, CreationBuildsTheWorldAndShowsTheStartScreen) {
  EXPECT_EQ(game->Status(), GameStatus::Start);
  EXPECT_EQ(game->LevelNumber(), 1);
  ASSERT_NE(game->Cam(), nullptr);
  EXPECT_EQ(game->Cam()->orthographicSize, 360);
  EXPECT_EQ(game->Cam()->GetNode()->LocalPosition(), (plat::Vec3{640, 360, -10}));
  EXPECT_EQ(game->EntityRoot()->Name(), "Entities");
  EXPECT_EQ(game->FxRoot()->Name(), "FX");
  ASSERT_NE(Sfx::Instance, nullptr);
  EXPECT_FALSE(Sfx::Instance->MusicMuted());
  EXPECT_EQ(GameManager::UnlockedLevel(), 1);
  EXPECT_EQ(GameManager::BestScore(), 0);
}

TEST(LaunchOptions, ParseRulesAndPrecedence) {
  struct Case {
    std::vector<std::string> args;
    bool touch;
    const char* shots;
    const char* movie;
    const char* take;
    bool autoplay;
  };
  const Case cases[] = {
      {{}, false, nullptr, nullptr, "title", false},
      {{"-touch", "-autoplay"}, true, nullptr, nullptr, "title", true},
      {{"-shots", "-touch"}, false, "-touch", nullptr, "title", false},  // whatever follows is the folder
      {{"-movie", "out", "-take", "chase"}, false, nullptr, "out", "chase", false},
      {{"-take", "a", "-movie", "out", "-take", "b"}, false, nullptr, "out", "b", false},  // the last counts
  };
  for (const auto& c : cases) {
    auto o = LaunchOptions::Parse(c.args);
    EXPECT_FALSE(o.Error) << *o.Error;
    EXPECT_EQ(o.Touch, c.touch);
    EXPECT_EQ(o.ShotsDir.has_value(), c.shots != nullptr);
    if (c.shots && o.ShotsDir) {
      EXPECT_EQ(*o.ShotsDir, c.shots);
    }
    EXPECT_EQ(o.MovieDir.has_value(), c.movie != nullptr);
    if (c.movie && o.MovieDir) {
      EXPECT_EQ(*o.MovieDir, c.movie);
    }
    EXPECT_EQ(o.Take, c.take);
    EXPECT_EQ(o.Autoplay, c.autoplay);
  }
}

TEST(LaunchOptions, SizeIsReadOrRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    int w, h;
    bool error;
  };
  const Case cases[] = {
      {{}, 0, 0, false},
      {{"-size", "844x390"}, 844, 390, false},
      {{"-touch", "-size", "390x844"}, 390, 844, false},
      {{"-size", "844x"}, 0, 0, true},
      {{"-size", "844x390px"}, 0, 0, true},
      {{"-size", "10x10"}, 0, 0, true},
      {{"-size", "-800x450"}, 0, 0, true},
      {{"-size", "99999x450"}, 0, 0, true},
      {{"-size", "4294967360x4294967400"}, 0, 0, true},  // past int: not wrapped round to 64x104
      {{"-size", "+844x390"}, 0, 0, true},
      {{"-size", "16384x64"}, 16384, 64, false},
  };
  for (const auto& c : cases) {
    auto o = LaunchOptions::Parse(c.args);
    EXPECT_EQ(o.Width, c.w);
    EXPECT_EQ(o.Height, c.h);
    EXPECT_EQ(o.BadSize.has_value(), c.error);
  }
}

TEST(LaunchOptions, SeedIsAWholeNumberOrRefused) {
  struct Case {
    std::vector<std::string> args;
    std::optional<uint32_t> seed;
    const char* bad;
  };
  const Case cases[] = {
      {{}, std::nullopt, nullptr},
      {{"-seed", "0"}, 0u, nullptr},
      {{"-autoplay", "-seed", "4294967295"}, 4294967295u, nullptr},
      {{"-seed", "4294967296"}, std::nullopt, "4294967296"},
      {{"-seed", "-1"}, std::nullopt, "-1"},
      {{"-seed", "12x"}, std::nullopt, "12x"},
      {{"-seed", ""}, std::nullopt, ""},
      {{"-seed", "-shots"}, std::nullopt, "-shots"},
  };
  for (const auto& c : cases) {
    auto o = LaunchOptions::Parse(c.args);
    EXPECT_EQ(o.Seed, c.seed) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.BadSeed.has_value(), c.bad != nullptr) << ::testing::PrintToString(c.args);
    if (c.bad && o.BadSeed) {
      EXPECT_EQ(*o.BadSeed, c.bad);
    }
  }
}

// A misspelt option or one without its value ends the run with a reason, rather than starting
// something else than was asked for (a script waiting for pictures would wait for ever).
TEST(LaunchOptions, UnknownOrIncompleteOptionsAreErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"-shots"}, "-shots wants a value after it"},
      {{"-touch", "-movie", "out", "-take"}, "-take wants a value after it"},
      {{"-seed"}, "-seed wants a value after it"},
      {{"-size"}, "-size wants a value after it"},
      {{"--weird", "-autoplay"}, "unknown option '--weird'"},
      {{"-autoplay", "-shot", "out"}, "unknown option '-shot'"},
      {{"-shots", "out", "extra"}, "unknown option 'extra'"},
  };
  for (const auto& c : cases) {
    auto o = LaunchOptions::Parse(c.args);
    EXPECT_EQ(o.Error.value_or("none"), c.error) << ::testing::PrintToString(c.args);
  }
  EXPECT_TRUE(LaunchOptions::Parse({"-keep-prefs", "-shots", "out"}).KeepPrefs);
}

TEST_F(GameTest, BriefingStartsPlayOnConfirmAfterAFifthOrByItself) {
  game->StartNewGame();
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  Frames(5);  // ~0.083 s
  Tap(Key::Enter);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);  // too early
  Frames(12);                                       // ~0.3 s
  Tap(Key::Enter);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_TRUE(Sfx::Instance->MusicPlaying());

  game->RestartLevel();
  Frames(143);  // 2.383 s
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  Frames(2);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
}

TEST_F(GameTest, PauseFreezesTheLevel) {
  StartPlaying();
  Frames(10);
  float t = game->TimeLeft();
  Tap(Key::Escape);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_FLOAT_EQ(game->TimeLeft(), t);  // the pausing frame does not tick
  Frames(30);
  EXPECT_FLOAT_EQ(game->TimeLeft(), t);
  Tap(Key::P);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  Frames(1);
  EXPECT_LT(game->TimeLeft(), t);
  // Calls that do not fit the state change nothing.
  game->BeginPlay();
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  game->GoToMenu();
  game->TogglePause();
  EXPECT_EQ(game->Status(), GameStatus::Start);
}

TEST_F(GameTest, TimeoutLosesAndConfirmWaitsForTheCooldown) {
  StartPlaying();
  plat::LogCapture log;
  game->SetTimeLeft(0.01f);
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::GameOver);
  EXPECT_TRUE(log.Contains("[Game] Lost: timeout"));
  EXPECT_EQ(Hud::Instance->OverTitle(), "时间到！");
  EXPECT_EQ(Hud::Instance->OverSub(), "60 秒内没吃够 80 分，晚饭保住了。");
  Frames(17);  // ~0.3 s
  Tap(Key::Space);
  EXPECT_EQ(game->Status(), GameStatus::GameOver);
  Frames(24);  // past 0.6 s
  Tap(Key::Space);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->LevelNumber(), 1);
  EXPECT_TRUE(Sfx::Instance->MusicPlaying());  // losing and restarting keep the music
}

TEST_F(GameTest, LongFrameAdvancesOnlyAThirtieth) {
  StartPlaying();
  float t = game->TimeLeft();
  app->Frame(2.0f);
  EXPECT_NEAR(t - game->TimeLeft(), 1.0f / 30, 1e-5);
}

TEST_F(GameTest, MovementFromKeysAndStick) {
  StartPlaying();
  auto step = [&](std::initializer_list<Key> keys) {
    Vec2 before = game->Player->Pos;
    for (Key k : keys) Input::InjectKey(k, true);
    app->Frame(0.1f);
    for (Key k : keys) Input::InjectKey(k, false);
    return game->Player->Pos - before;
  };
  game->Player->Pos = {600, 200};
  Vec2 d = step({Key::A, Key::D});
  EXPECT_FLOAT_EQ(d.x, 0);
  d = step({Key::W, Key::D});  // (1, 1), normalised by the roach
  EXPECT_NEAR(d.Length(), 230.0f / 30, 1e-3);
  EXPECT_NEAR(d.x, d.y, 1e-4);
  d = step({Key::Left});
  EXPECT_NEAR(d.x, -230.0f / 30, 1e-3);

  Input::InjectGamepad(true);
  Input::InjectStick({0.2f, 0.1f});  // squared length 0.05: a resting stick
  app->Frame(0.1f);
  EXPECT_EQ(game->Player->Velocity, (Vec2{0, 0}));
  Input::InjectStick({0.3f, 0});
  app->Frame(0.1f);
  EXPECT_NEAR(game->Player->Velocity.x, 230, 1e-3);
  Input::InjectGamepad(false);
}

TEST_F(GameTest, SpaceDashesWhilePlaying) {
  StartPlaying();
  Tap(Key::Space);
  EXPECT_GT(game->Player->DashCooldown, 3.9f);
  Tap(Key::J);  // still cooling down: refused
  EXPECT_EQ(game->Player->Trails().size(), 4u);
}

TEST_F(GameTest, CameraKeepsSixteenByNine) {
  struct Case {
    int w, h;
    plat::Rect vp;
  };
  const Case cases[] = {
      {2560, 1080, {0.125f, 0, 0.75f, 1}},
      {1024, 768, {0, 0.125f, 1, 0.75f}},
      {1920, 1080, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    app->SetWindowSize(c.w, c.h);
    Frames(1);
    ASSERT_EQ(app->OutputWidth(), c.w);
    plat::Rect vp = game->Cam()->viewport;
    EXPECT_NEAR(vp.x, c.vp.x, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(vp.y, c.vp.y, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(vp.w, c.vp.w, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(vp.h, c.vp.h, 1e-4) << c.w << "x" << c.h;
  }
}

TEST_F(GameTest, ProgressAcrossGames) {
  StartPlaying(1);
  game->SetFoodEaten(85.3f);
  game->SetTimeLeft(30.5f);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0.0f, {});  // unlocks the exit
  game->TickGame(0.0f, {});  // and walks out
  ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
  EXPECT_EQ(game->Stars(), 3);
  EXPECT_EQ(game->Score(), 3389);
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), 2);
  EXPECT_EQ(GameManager::BestScore(), 3389);
  plat::Prefs::Reload();  // it was saved at once
  EXPECT_EQ(GameManager::UnlockedLevel(), 2);

  game->StartNewGame();
  EXPECT_EQ(game->LevelNumber(), 1);
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), 2);
  game->ContinueFromSave();
  EXPECT_EQ(game->LevelNumber(), 2);
  EXPECT_EQ(game->Score(), 1000);
}

TEST_F(GameTest, StoredLevelIsClampedWhenRead) {
  for (auto [stored, read] : {std::pair{7, 3}, {0, 1}, {-5, 1}, {2, 2}}) {
    plat::Prefs::SetInt("sh_unlocked", stored);
    EXPECT_EQ(GameManager::UnlockedLevel(), read);
    EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), stored);  // never rewritten on its own
  }
}

class MutedStartTest : public GameTest {
  void BeforeGame() override {
    plat::Prefs::SetInt("sh_music", 1);
    plat::Prefs::SetInt("sh_sfx", 0);
  }
};

TEST_F(MutedStartTest, StoredMuteFlagsAreApplied) {
  EXPECT_TRUE(Sfx::Instance->MusicMuted());
  EXPECT_FALSE(Sfx::Instance->SfxMuted());
  StartPlaying();
  EXPECT_FALSE(Sfx::Instance->MusicPlaying());
}

TEST_F(GameTest, VictoryConfirmReturnsToMenuAndStopsMusic) {
  StartPlaying(3);
  game->SetFoodEaten(180);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  game->TickGame(0, {});
  ASSERT_EQ(game->Status(), GameStatus::Victory);
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), 3);
  Frames(40);
  Tap(Key::Enter);
  EXPECT_EQ(game->Status(), GameStatus::Start);
  EXPECT_FALSE(Sfx::Instance->MusicPlaying());
  EXPECT_TRUE(game->Foods.empty());
}

TEST_F(GameTest, LosingFocusPausesPlayAndHoldsTheBriefing) {
  game->StartLevel(1);
  Input::InjectFocusLost();
  Frames(10, 0.3f);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);  // nobody is there to play
  Input::InjectFocusGained();
  Frames(23, 0.1f);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);  // a full 2.4 s again on return
  Frames(2, 0.1f);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  Input::InjectKey(Key::D, true);
  Input::InjectFocusLost();  // also lets go of the held key
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_FALSE(Input::GetKey(Key::D));
  Input::InjectFocusGained();
  Frames(30);
  EXPECT_EQ(game->Status(), GameStatus::Paused);  // regaining focus does not resume by itself
}

// Every way of leaving the window, as the desktop reports it: the briefing never starts play with
// nobody there, and play begun meanwhile (the briefing's button) begins paused.
TEST_F(GameTest, AWindowOutOfFocusOrSightHoldsTheBriefingAndPausesNewPlay) {
  auto push = [&](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.windowID = SDL_GetWindowID(app->Window());
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  struct Case {
    const char* name;
    Uint32 type;
    Uint8 leave, back;
  };
  const Case cases[] = {
      {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
      {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->StartLevel(1);
    push(c.type, c.leave);
    Frames(10, 0.3f);
    EXPECT_EQ(game->Status(), GameStatus::Briefing);
    game->BeginPlay();
    const float timeLeft = game->TimeLeft();
    Frames(2);
    EXPECT_EQ(game->Status(), GameStatus::Paused);
    EXPECT_EQ(game->TimeLeft(), timeLeft);  // not one tick of play with nobody there
    push(c.type, c.back);
    game->StartLevel(1);
    Frames(9, 0.3f);
    EXPECT_EQ(game->Status(), GameStatus::Playing);  // back again: the briefing starts by itself
  }
  // A phone sending the game to the background.
  game->StartLevel(1);
  push(SDL_APP_WILLENTERBACKGROUND);
  Frames(10, 0.3f);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  push(SDL_APP_DIDENTERFOREGROUND);
  Frames(9, 0.3f);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
}

// Any night starts by its key; "next" goes on through its chapter; a chapter's last night is a
// victory, and the campaign's opens chapter two.
TEST_F(GameTest, AnyNightStartsByKeyAndNextStaysInItsChapter) {
  auto win = [&](const std::string& key) {
    EXPECT_TRUE(game->StartNight(key)) << key;
    game->BeginPlay();
    game->SetFoodEaten(float(game->Def()->TargetFood));
    game->Player->Pos = GameConfig::ExitPos;
    game->TickGame(0.0f, {});  // unlocks the exit
    game->TickGame(0.0f, {});  // and walks out
  };
  EXPECT_FALSE(game->StartNight("no-such-night"));
  EXPECT_EQ(game->Status(), GameStatus::Start);

  ASSERT_TRUE(game->StartNight("2-3"));
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->NightKey(), "2-3");
  EXPECT_EQ(game->LevelNumber(), 6);
  EXPECT_EQ(game->Score(), 2000);  // two nights of the chapter before it
  EXPECT_EQ(game->Foods.size(), Levels::Find("2-3")->Foods.size());
  EXPECT_EQ(game->Chef->Patrol().size(), Levels::Find("2-3")->Routes[0].size());  // the night's own route
  game->NextLevel();
  EXPECT_EQ(game->NightKey(), "2-4");
  game->RestartLevel();
  EXPECT_EQ(game->NightKey(), "2-4");

  win("2-1");
  EXPECT_EQ(game->Status(), GameStatus::LevelComplete);
  game->NextLevel();
  EXPECT_EQ(game->NightKey(), "2-2");
  win("2-6");
  EXPECT_EQ(game->Status(), GameStatus::Victory);
  EXPECT_GT(GameManager::BestScore(), 0);
  EXPECT_EQ(GameManager::UnlockedLevel(), 1) << "chapter two unlocks nothing in the campaign";
  EXPECT_FALSE(Progress::Chapter2Unlocked());

  win("2");
  EXPECT_EQ(game->Status(), GameStatus::LevelComplete);
  EXPECT_FALSE(Progress::Chapter2Unlocked());
  win("3");
  EXPECT_EQ(game->Status(), GameStatus::Victory);
  EXPECT_TRUE(Progress::Chapter2Unlocked());
  plat::Prefs::Reload();  // saved at once
  EXPECT_TRUE(Progress::Chapter2Unlocked());
  EXPECT_EQ(GameManager::UnlockedLevel(), 3);
}

// A first run teaches before level 1, with the lesson's prompt over play; later runs start at
// level 1, and the teaching night leads on into the campaign.
TEST_F(GameTest, AFirstRunTeachesFirstAndThenGoesOnToLevelOne) {
  game->StartNewGame();
  ASSERT_EQ(game->NightKey(), "tutorial");
  game->BeginPlay();
  Frames(2);
  EXPECT_EQ(game->GetHud()->PromptText(), Text::Get("tutorial.eat"));
  Tap(Key::Escape);  // paused: the prompt steps aside with the rest of play's notes
  EXPECT_EQ(game->GetHud()->PromptText(), "");
  Tap(Key::Escape);
  Frames(1);
  EXPECT_EQ(game->GetHud()->PromptText(), Text::Get("tutorial.eat"));
  // The target is met, but the crack waits for the last lesson.
  game->SetFoodEaten(float(game->Def()->TargetFood));
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0.0f, {});
  game->TickGame(0.0f, {});
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_FALSE(game->EscapeUnlocked());
  game->GoToMenu();
  EXPECT_EQ(game->GetHud()->PromptText(), "");

  game->StartNewGame();
  EXPECT_EQ(game->NightKey(), "1") << "offered once";
  game->StartTutorial();
  EXPECT_EQ(game->NightKey(), "tutorial");
  game->NextLevel();
  EXPECT_EQ(game->NightKey(), "1");
  EXPECT_EQ(game->Score(), 0);
}
