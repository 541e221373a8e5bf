// The capture director: frame names, staging geometry, the steering primitives and its runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "capture/capture_director.h"
#include "capture/staging.h"
#include "platform/log.h"
#include "support/game_fixture.h"

using mf_test::GameTest;
using plat::Input;
namespace fs = std::filesystem;

TEST(FrameFiles, NamesAndWhatMayBeDeleted) {
  EXPECT_EQ(MovieRecorder::FrameFileName(0), "f00000.png");
  EXPECT_EQ(MovieRecorder::FrameFileName(99999), "f99999.png");
  EXPECT_EQ(MovieRecorder::FrameFileName(100000), "f100000.png");
  struct Case {
    const char* name;
    bool ours;
  };
  const Case cases[] = {{"f00000.png", true},   {"f99999.png", true},      {"f1234.png", false},
                        {"f100000.png", false}, {"f20231225.png", false},  {"family.png", false},
                        {"f0000a.png", false},  {"f00000.png.bak", false}, {"F00000.png", false},
                        {"f00000.PNG", false}};
  for (const auto& c : cases) EXPECT_EQ(MovieRecorder::IsFrameFileName(c.name), c.ours) << c.name;
}

namespace {
// A director beside the game, as main makes one; with `options` asking for nothing it only waits
// for a routine to be started on it.
CaptureDirector* AddDirector(plat::App& app, GameManager& game, const LaunchOptions& options = {}) {
  return app.GetScene().AddRoot(std::make_unique<plat::Node>("Capture"))->AddComponent<CaptureDirector>(game, options);
}

class CaptureTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlaying(1);
    game->SetSweepTimer(1000);
    dir = fs::temp_directory_path() / ("mf-capture-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    director = AddDirector(*app, *game);
    rec = &director->Recorder();
    rec->Begin(dir.string(), false);
  }
  void TearDown() override {
    fs::remove_all(dir);
    GameTest::TearDown();
  }
  // Runs a routine on the director until it ends (or a frame budget runs out).
  void Run(plat::Routine r, int maxFrames = 2000) {
    director->StartRoutine(std::move(r));
    for (int i = 0; i < maxFrames && director->RunningRoutines() > 0; ++i) app->Frame(1.0f / 30);
    ASSERT_EQ(director->RunningRoutines(), 0);
  }
  fs::path dir;
  CaptureDirector* director = nullptr;
  MovieRecorder* rec = nullptr;
};
}  // namespace

TEST_F(CaptureTest, PrimitivesThatAreAlreadyDoneGrabNothing) {
  Run(rec->HoldUntil([] { return true; }, 10));
  EXPECT_EQ(rec->FramesWritten(), 0);
  Run(rec->MoveTo(game->Player->Pos + Vec2{10, 0}, 10, 24));
  EXPECT_EQ(rec->FramesWritten(), 0);
  Run(rec->Hold(3));
  EXPECT_EQ(rec->FramesWritten(), 3);
  EXPECT_TRUE(fs::exists(dir / "f00002.png"));
}

// The recorder writes frames behind the game; a frame that cannot be written must still leave the
// numbering and the count as writing one frame at a time would: here frame 10's name is taken by a
// folder, so every frame from the tenth on fails.
TEST_F(CaptureTest, RecorderFailureKeepsTheNumberingOfOneAtATime) {
  fs::create_directories(dir / "f00010.png");
  plat::LogCapture log;
  Run(director->RecordMovie(dir.string(), "title"));
  EXPECT_EQ(rec->FramesWritten(), 10);
  EXPECT_TRUE(fs::exists(dir / "f00009.png"));
  EXPECT_FALSE(fs::exists(dir / "f00011.png"));
  EXPECT_EQ(log.Count("[Movie] Frame not written"), 84 - 10);
  EXPECT_EQ(log.Count("take 'title': 10 frames"), 1);
}

TEST_F(CaptureTest, MoveToSteersThroughTheFrameLoop) {
  Vec2 target = game->Player->Pos + Vec2{100, 0};
  Run(rec->MoveTo(target, 60, 24));
  EXPECT_LE(plat::Distance(game->Player->Pos, target), 24 + 230.0f / 30);
  EXPECT_EQ(rec->Steering(), (Vec2{0, 0}));
  EXPECT_GT(rec->FramesWritten(), 5);
}

TEST_F(CaptureTest, NibbleStopsWhenTheFoodIsGone) {
  FoodItem* egg = game->FoodById("f_egg");
  ASSERT_NE(egg, nullptr);
  game->Player->Pos = egg->Pos();
  Run(rec->Nibble(egg, 200));
  EXPECT_TRUE(egg->Eaten);
  EXPECT_LT(rec->FramesWritten(), 20);  // 15 points at 40 a second: about 12 frames
  EXPECT_EQ(rec->Steering(), (Vec2{0, 0}));
  EXPECT_EQ(game->FoodById("nope"), nullptr);
  EXPECT_EQ(game->CoverById("c_wok")->Spec->Id, "c_wok");
}

TEST_F(CaptureTest, EyeLineOrder) {
  Vec2 spot{500, 300};
  auto pts = Staging::EyeLineFor(*game, spot);
  ASSERT_EQ(pts.size(), 1 + game->Covers.size() + 16);
  EXPECT_EQ(pts[0], game->Chef->Pos);
  CoverItem* wok = game->Covers[0];
  Vec2 expected = GameConfig::ClampToArena(wok->Pos() + (spot - wok->Pos()).Normalized() * 210, 30);
  EXPECT_NEAR(pts[1].x, expected.x, 1e-3);
  EXPECT_NEAR(pts[1].y, expected.y, 1e-3);
  EXPECT_NEAR(pts[9].x, spot.x + 185, 1e-3);  // the circle starts at angle 0
  EXPECT_NEAR(pts[9].y, spot.y, 1e-3);
}

TEST_F(CaptureTest, StagingPutsTheRoachInClearViewOfTheChef) {
  auto st = Staging::Choose(*game);
  for (auto* c : game->Covers)
    EXPECT_GE(plat::Distance(st.Spot, c->Pos()), 0.68f * std::max(c->Size.x, c->Size.y) + 22);
  float gap = plat::Distance(st.Spot, st.Eye);
  EXPECT_GE(gap, 120);
  EXPECT_LE(gap, 250);
  EXPECT_FALSE(game->IsBlockedByCover(st.Eye, st.Spot));
  // Spots run bottom to top on a 22-unit grid from 34 inside the arena.
  EXPECT_NEAR(std::fmod(st.Spot.x - (GameConfig::Arena.x + 34), 22.0f), 0, 1e-3);
  EXPECT_NEAR(std::fmod(st.Spot.y - (GameConfig::Arena.y + 34), 22.0f), 0, 1e-3);
}

TEST_F(CaptureTest, HideSpotStaysWithinReach) {
  for (auto* c : game->Covers) {
    Vec2 p = Staging::HideSpot(*game, c);
    float r = 0.68f * std::max(c->Size.x, c->Size.y);
    if (p == c->Pos()) continue;  // the last resort
    EXPECT_LE(plat::Distance(p, c->Pos()), r - 12 + 1e-3) << c->Spec->Id;
    for (auto* other : game->Covers) EXPECT_FALSE(other->Contains(p)) << c->Spec->Id;
  }
  game->Player->Pos = {170, 45};
  EXPECT_EQ(Staging::HideSpot(*game, nullptr), (Vec2{200, 80}));
}

TEST_F(CaptureTest, BackOffLeadsAwayUnlessItEndsAtACover) {
  game->Chef->Pos = {1150, 380};
  game->Player->Pos = {1150, 300};  // straight below: backing off goes down, into the open
  Vec2 p = Staging::BackOffSpot(*game);
  EXPECT_NEAR(p.x, 1150, 1e-3);
  EXPECT_NEAR(p.y, 205, 1e-3);
  game->Player->Pos = {1150, 120};  // 25 would leave the arena: clamped to 30 inside
  EXPECT_NEAR(Staging::BackOffSpot(*game).y, 70, 1e-3);
  game->Chef->Pos = {274, 300};
  game->Player->Pos = {274, 200};  // the rice bowl sits at (274, 118), right behind
  EXPECT_EQ(Staging::BackOffSpot(*game), game->Player->Pos);
}

// Nobody sits at the window of a capture run: another window taking the focus must not pause the
// tour or a take, or the rest of its pictures would show the pause card.
class CaptureFocusTest : public GameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureFocusTest, AnotherWindowTakingTheFocusPausesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("mf-capture-focus-" + std::to_string(::getpid()));
  const std::string run = GetParam();
  LaunchOptions options;  // as the command line gives them: the director starts the run itself
  if (run == "tour")
    options.ShotsDir = dir.string();
  else
    options.MovieDir = dir.string(), options.Take = "eat";
  AddDirector(*app, *game, options);
  for (int i = 0; i < 400 && game->Status() != GameStatus::Playing; ++i) Frames(1);
  ASSERT_EQ(game->Status(), GameStatus::Playing);
  for (int i = 0; i < 30; ++i) {
    Input::InjectFocusLost();
    Frames(1);
    ASSERT_EQ(game->Status(), GameStatus::Playing) << "frame " << i;
  }
  app->ResetScene();  // ends the run before its folder goes
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Runs, CaptureFocusTest, ::testing::Values("tour", "movie"));

// -autoplay: the director skips the menus and the briefing, and leaves the controls to the player.
TEST_F(GameTest, AutoplayStartsLevelOneInPlay) {
  LaunchOptions options;
  options.Autoplay = true;
  AddDirector(*app, *game, options);
  Frames(2);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  EXPECT_EQ(game->LevelNumber(), 1);
  Input::InjectFocusLost();
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::Paused);  // somebody is at the window: leaving it pauses
}
