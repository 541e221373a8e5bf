// The controller's state machine, input gathering, camera fit and stored progress.
#include <SDL.h>
#include <gtest/gtest.h>

#include "actors/chef_henri.h"
#include "actors/effects.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/text.h"
#include "game/language.h"
#include "game/launch_options.h"
#include "game/night_stage.h"
#include "game/progress.h"
#include "platform/later.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "support/frame_grab.h"
#include "support/game_fixture.h"
#include "ui/hud.h"
#include "ui/widget_kit.h"
#include "visuals/art.h"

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

TEST(LaunchOptions, LanguageIsReadOrRefused) {
  struct Case {
    std::vector<std::string> args;
    std::optional<Lang> lang;
    bool error;
  };
  const Case cases[] = {
      {{}, std::nullopt, false},
      {{"-lang", "en"}, Lang::En, false},
      {{"-shots", "out", "-lang", "zh"}, Lang::Zh, false},
      {{"-lang", "en", "-lang", "zh"}, Lang::Zh, false},  // the last counts
      {{"-lang", "fr"}, std::nullopt, true},
      {{"-lang", "EN"}, std::nullopt, true},
      {{"-lang"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
    const auto o = LaunchOptions::Parse(c.args);
    EXPECT_EQ(o.Error.has_value(), c.error);
    if (!c.error) {
      EXPECT_EQ(o.Language, c.lang);
    }
  }
}

TEST(Language, ChineseForAnyChineseTagEnglishOtherwise) {
  const std::pair<const char*, Lang> tags[] = {
      {"zh_CN.UTF-8", Lang::Zh}, {"zh_TW", Lang::Zh},     {"zh-Hant-HK", Lang::Zh},  {"zh", Lang::Zh},
      {"ZH-cn", Lang::Zh},       {"zh@pinyin", Lang::Zh}, {"en_US.UTF-8", Lang::En}, {"C.UTF-8", Lang::En},
      {"POSIX", Lang::En},       {"", Lang::En},          {"zu_ZA", Lang::En},       {"zha", Lang::En},  // Zhuang
      {"fr-CA", Lang::En},
  };
  for (const auto& [tag, lang] : tags) EXPECT_EQ(LanguageOfTag(tag), lang) << tag;
}

TEST(Language, OptionThenCaptureThenChoiceThenSystem) {
  struct Case {
    std::optional<Lang> asked;
    bool capture;
    std::optional<int> stored;
    const char* system;
    Lang lang;
  };
  const Case cases[] = {
      {Lang::En, false, 0, "zh_CN.UTF-8", Lang::En},           // -lang over the stored choice
      {Lang::En, true, std::nullopt, "zh_CN", Lang::En},       // and over a capture's Chinese
      {std::nullopt, true, 1, "en_US.UTF-8", Lang::Zh},        // a capture ignores the machine
      {std::nullopt, false, 1, "zh_CN.UTF-8", Lang::En},       // the choice over the system
      {std::nullopt, false, 0, "en_GB.UTF-8", Lang::Zh},       // likewise
      {std::nullopt, false, std::nullopt, "zh_TW", Lang::Zh},  // no choice yet: the system
      {std::nullopt, false, std::nullopt, "de_DE", Lang::En},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    EXPECT_EQ(PickLanguage(c.asked, c.capture, c.stored, c.system), c.lang);
  }
}

// The player's choice is spoken at once and outlives the run; a capture run still speaks Chinese.
TEST_F(GameTest, ChosenLanguageIsKeptForTheNextRun) {
  ChooseLanguage(Lang::En);
  EXPECT_EQ(Text::Language(), Lang::En);
  ASSERT_TRUE(plat::Prefs::Save());
  plat::Prefs::Reload();
  Text::SetLanguage(Lang::Zh);
  EXPECT_EQ(StartLanguage(LaunchOptions::Parse({})), Lang::En);
  EXPECT_EQ(Text::Language(), Lang::En);
  EXPECT_EQ(StartLanguage(LaunchOptions::Parse({"-shots", "out"})), Lang::Zh);
  EXPECT_EQ(StartLanguage(LaunchOptions::Parse({"-lang", "zh"})), Lang::Zh);
  EXPECT_EQ(plat::Prefs::GetInt("sh_lang", -1), 1);  // -lang chose nothing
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
      {{"-daily-layout"}, "-daily-layout wants a value after it"},
      {{"--weird", "-autoplay"}, "unknown option '--weird'"},
      {{"-autoplay", "-shot", "out"}, "unknown option '-shot'"},
      {{"-shots", "out", "extra"}, "unknown option 'extra'"},
  };
  for (const auto& c : cases) {
    auto o = LaunchOptions::Parse(c.args);
    EXPECT_EQ(o.Error.value_or("none"), c.error) << ::testing::PrintToString(c.args);
  }
  EXPECT_TRUE(LaunchOptions::Parse({"-keep-prefs", "-shots", "out"}).KeepPrefs);
  EXPECT_EQ(LaunchOptions::Parse({"-daily-layout", "2026-12-26"}).DailyLayout, "2026-12-26");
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

TEST_F(GameTest, PlayfieldKeepsSixteenByNine) {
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
    plat::Rect vp = game->PlayView();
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

// Enter on the victory card plays again from level 1 (its orange button); the menu is one step down.
TEST_F(GameTest, VictoryConfirmPlaysAgainAndTheMenuStopsMusic) {
  auto win = [&] {
    StartPlaying(3);
    game->SetFoodEaten(180);
    game->Player->Pos = GameConfig::ExitPos;
    game->TickGame(0, {});
    game->TickGame(0, {});
    ASSERT_EQ(game->Status(), GameStatus::Victory);
    Frames(40);
  };
  win();
  EXPECT_EQ(plat::Prefs::GetInt("sh_unlocked", 0), 3);
  Tap(Key::Enter);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->LevelNumber(), 1);
  win();
  Tap(Key::Down);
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

// ---------------------------------------------------------------- the weight of events

namespace {
int AliveWith(const Effects& fx, const SpritePtr& sprite) {
  int n = 0;
  for (const Flourish& f : fx.Flourishes())
    if (f.Alive && f.Sr.Get() && f.Sr.Get()->sprite == sprite) ++n;
  return n;
}
}  // namespace

TEST_F(GameTest, AWonLevelsCardWaitsWhileTheRoachGoesIntoTheCrack) {
  StartPlaying();
  game->SetFoodEaten(500);
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  game->TickGame(0, {});
  ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
  plat::Node* card = mf_test::Find(Hud::Instance->GetCanvas()->GetNode(), "LevelComplete");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->ActiveInHierarchy());
  EXPECT_FALSE(game->Player->Art()->Enabled());  // its drawn escape stands in for it
  EXPECT_EQ(AliveWith(*game->Effects, game->Player->Art()->sprite), 1);
  Frames(int(PlayPresenter::EscapeHold * 60) + 2);
  EXPECT_TRUE(card->ActiveInHierarchy());
  game->NextLevel();
  EXPECT_TRUE(game->Player->Art()->Enabled());
}

TEST_F(GameTest, AFinishedFoodSquashesOutAndItsPointsRise) {
  StartPlaying();
  game->SetSweepTimer(1000);
  FoodItem* food = game->FoodById("f_tofu");
  ASSERT_NE(food, nullptr);
  game->Chef->Pos = {1100, 380};  // far from the tofu
  for (int i = 0; i < 1200 && !food->Eaten; ++i) {
    game->Player->Pos = food->Pos();
    game->TickGame(1.0f / 60, {});
  }
  ASSERT_TRUE(food->Eaten);
  EXPECT_EQ(AliveWith(*game->Effects, food->Art()->sprite), 1);  // squashing out
  const std::string digits = std::to_string(food->Spec->Points);
  const auto& glyphs = Art::Glyphs();
  EXPECT_EQ(AliveWith(*game->Effects, glyphs[10]), 1);  // "+"
  int shown = 0;
  for (int d = 0; d < 10; ++d) shown += AliveWith(*game->Effects, glyphs[size_t(d)]);
  EXPECT_EQ(shown, int(digits.size()));
}

TEST_F(GameTest, ASwatThatLandsOnTheRoachSlamsAndFlattensIt) {
  StartPlaying();
  game->Chef->Pos = {1100, 380};
  const Vec3 upright = game->Player->Art()->GetNode()->LocalScale();
  game->BeginSwat(game->Player->Pos, 0.2f);
  for (int i = 0; i < 60 && game->Status() == GameStatus::Playing; ++i) Frames(1);
  ASSERT_EQ(game->Status(), GameStatus::GameOver);
  EXPECT_EQ(AliveWith(*game->Effects, Art::Single("flyswatter_weapon")), 1);
  EXPECT_EQ(AliveWith(*game->Effects, Art::Single("impact_star")), 1);
  EXPECT_EQ(AliveWith(*game->Effects, Art::Rim()), 1);  // the dust ring
  const Vec3 flat = game->Player->Art()->GetNode()->LocalScale();
  EXPECT_LT(flat.y / flat.x, 0.5f * upright.y / upright.x);
}

// Each night is lit by its look's name; a name the game does not know lights it as the first night.
TEST_F(GameTest, EachNightIsLitByItsLook) {
  const char* campaign[] = {"moon", "stove", "lamp"};
  for (int level = 1; level <= 3; ++level) {
    game->StartLevel(level);
    EXPECT_EQ(game->Night()->Look(), campaign[level - 1]) << level;
  }
  Hud::Instance->GetCanvas()->GetNode()->SetActive(false);  // the kitchen alone
  app->SetWindowSize(320, 180);
  std::vector<mf_test::Frame> frames;
  for (const char* look : {"moon", "stove", "lamp", "fridge", "candle", "dawn"}) {
    game->Night()->Show(look);
    EXPECT_EQ(game->Night()->Look(), look);
    frames.push_back(mf_test::GrabFrame(*app, 0));
    ASSERT_TRUE(frames.back().ok);
  }
  // No two looks light the kitchen alike.
  for (size_t i = 0; i < frames.size(); ++i)
    for (size_t j = i + 1; j < frames.size(); ++j) {
      int differing = 0;
      for (int y = 0; y < frames[i].h; y += 2)
        for (int x = 0; x < frames[i].w; x += 2) differing += frames[i].Diff(frames[j], x, y) > 8;
      EXPECT_GT(differing, frames[i].w * frames[i].h / 40) << i << " vs " << j;
    }
  game->Night()->Show("starlight");
  EXPECT_EQ(game->Night()->Look(), "moon");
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

namespace {
// The night in hand won at once: its food eaten and the roach at the open crack, then the frames
// it takes to go in, so its card shows.
void WinNow(GameManager* game) {
  game->SetFoodEaten(float(game->Def()->TargetFood));
  game->Player->Pos = GameConfig::ExitPos;
  game->TickGame(0, {});
  game->TickGame(0, {});
}

plat::Button* CardButton(GameManager* game, const char* panel, const char* button) {
  plat::Node* n = mf_test::Find(mf_test::Find(game->GetHud()->GetCanvas()->GetNode(), panel), button);
  return n && n->ActiveInHierarchy() ? n->GetComponent<plat::Button>() : nullptr;
}

std::string LabelText(plat::Button* b) { return b ? WidgetKit::TextOf(WidgetKit::LabelOn(b)) : "-"; }
}  // namespace

// Each won card's buttons say what they do and do it: on through a chapter, the same night again
// after a chapter's last (or a daily kitchen, which has no next night), the menu or the select.
TEST_F(GameTest, AWonCardsButtonsLeadWhereTheySay) {
  struct Row {
    const char* night;  // "daily": the kitchen of a fixed day
    const char* panel;
    const char* first;  // the orange button: its node and its words
    const char* firstWords;
    const char* after;        // the night it starts
    const char* secondWords;  // the other button, which leaves for...
    bool toSelect;            // ...the level select, else the start card
  };
  const Row rows[] = {
      {"1", "LevelComplete", "btn_next", "下一关", "2", "主菜单", false},
      {"2-3", "LevelComplete", "btn_next", "下一关", "2-4", "主菜单", false},
      {"3", "Victory", "btn_again", "再玩一次", "1", "主菜单", false},
      {"2-6", "Victory", "btn_again", "再玩一次", "2-6", "主菜单", false},
      {"daily", "LevelComplete", "btn_next", "再玩一次", "daily", "返回选关", true},
  };
  const DailyDate day{2026, 12, 26};
  for (const Row& r : rows) {
    for (bool second : {false, true}) {
      SCOPED_TRACE(std::string(r.night) + (second ? " second" : " first"));
      const bool daily = std::string_view(r.night) == "daily";
      if (daily)
        game->StartDaily(day);
      else
        ASSERT_TRUE(game->StartNight(r.night));
      game->BeginPlay();
      WinNow(game);
      Frames(int(PlayPresenter::EscapeHold * 60) + 2);
      plat::Button* first = CardButton(game, r.panel, r.first);
      plat::Button* other = CardButton(game, r.panel, "btn_menu");
      ASSERT_NE(first, nullptr);
      ASSERT_NE(other, nullptr);
      EXPECT_EQ(LabelText(first), r.firstWords);
      EXPECT_EQ(LabelText(other), r.secondWords);
      (second ? other : first)->Click();
      if (second) {
        EXPECT_EQ(game->Status(), GameStatus::Start);
        EXPECT_EQ(game->GetHud()->SelectShown(), r.toSelect);
      } else {
        EXPECT_EQ(game->Status(), GameStatus::Briefing);
        EXPECT_EQ(game->NightKey(), r.after);
        EXPECT_EQ(game->InDaily(), daily);
        if (daily) {
          EXPECT_EQ(game->DailyDay(), day) << "the same day's kitchen";
        }
      }
      game->GoToMenu();
    }
  }
}

// A watched replay wins nothing, so its card never offers a night the player's progress keeps
// shut: the night itself when it is open to them, else the run once more, and the select.
TEST_F(GameTest, AWatchedRunsCardOffersOnlyWhatThePlayerHasOpened) {
  auto watchToTheEnd = [&](const char* night) {
    RunRecord run{7, Levels::Find(night)->Number, night, 100, plat::Random::Save(), {}};
    run.Frames.assign(600, RunFrame{1.0f / 60, PlayerCommand{}, std::nullopt, false});
    EXPECT_TRUE(game->Watch(run));
    Frames(2);
    ASSERT_TRUE(game->Watching());
    EXPECT_EQ(game->GetHud()->ToastText(), "回放中  ·  Esc 返回选关");
    game->SetFoodEaten(float(game->Def()->TargetFood));
    game->Player->Pos = GameConfig::ExitPos;
    Frames(int(PlayPresenter::EscapeHold * 60) + 4);
    ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
    EXPECT_FALSE(game->Watching());
  };
  // Fresh progress: night 1 is open, night 2 is not.
  watchToTheEnd("1");
  EXPECT_EQ(GameManager::UnlockedLevel(), 1) << "watching opens nothing";
  plat::Button* first = CardButton(game, "LevelComplete", "btn_next");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LabelText(first), "换你上场");
  EXPECT_EQ(LabelText(CardButton(game, "LevelComplete", "btn_menu")), "返回选关");
  game->NextLevel();  // asked for anyway: night 2 is shut, so the select
  EXPECT_EQ(game->Status(), GameStatus::Start);
  EXPECT_TRUE(game->GetHud()->SelectShown());

  watchToTheEnd("1");
  first->Click();  // the player's turn at the night they watched
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->NightKey(), "1");
  EXPECT_FALSE(game->Watching());

  // A run of a night still shut (a file from elsewhere): watched again, never played.
  watchToTheEnd("2");
  EXPECT_EQ(LabelText(first), "再看一遍");
  game->RestartLevel();
  EXPECT_EQ(game->Status(), GameStatus::Start) << "not night 2's briefing";
  watchToTheEnd("2");
  Frames(40);
  Tap(Key::Enter);  // the confirm key presses the orange button
  EXPECT_TRUE(game->Watching());
  EXPECT_EQ(game->NightKey(), "2");
  EXPECT_EQ(GameManager::UnlockedLevel(), 1);
  CardButton(game, "TopBar", "btn_菜单")->Click();  // leaves the replay for the select
  EXPECT_TRUE(game->GetHud()->SelectShown());
}

// Where start-up work waits for the frames after the first (the browser): the start card is
// shown first with no sound made yet and the kitchen in the dark; the kitchen comes up once that
// work is done, and a level begun at once never waits on it.
class DeferredStart : public GameTest {
 protected:
  void BeforeGame() override { plat::Later::SetWanted(true); }
  void TearDown() override {
    plat::Later::Finish();
    plat::Later::SetWanted(false);
    GameTest::TearDown();
  }
};

TEST_F(DeferredStart, TheStartCardComesFirstAndTheKitchenAfter) {
  Art::DecodeLater();
  ASSERT_NE(Sfx::Instance, nullptr);
  EXPECT_EQ(Sfx::Instance->ClipCount(), 0u);
  EXPECT_TRUE(plat::Later::Pending());
  EXPECT_EQ(app->WorldShown(), 0);
  const TexturePtr backdrop = Art::Tex("kitchen_counter_bg");
  EXPECT_EQ(backdrop->Width(), 2560) << "its size is known before its pixels";
  int frames = 0;
  while (plat::Later::Pending() && frames < 1000) {
    Frames(1);
    ++frames;
    EXPECT_EQ(game->Status(), GameStatus::Start);
  }
  EXPECT_FALSE(plat::Later::Pending());
  EXPECT_EQ(Sfx::Instance->ClipCount(), 13u);
  Frames(int(plat::App::WorldRevealSeconds * 60) + 1);
  EXPECT_EQ(app->WorldShown(), 1);
  EXPECT_EQ(backdrop->GetPixel(1280, 700).a, 255) << "the backdrop decodes to what the file holds";
}

TEST_F(DeferredStart, ALevelBegunAtOnceHasEverythingMade) {
  EXPECT_TRUE(plat::Later::Pending());
  game->StartNewGame();
  EXPECT_FALSE(plat::Later::Pending());
  EXPECT_EQ(Sfx::Instance->ClipCount(), 13u);
  Frames(int(plat::App::WorldRevealSeconds * 60) + 1);
  EXPECT_EQ(app->WorldShown(), 1);
}
