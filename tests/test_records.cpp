// Records per night, the level select and kept replays: what a win keeps, what the select offers,
// and a kept run played back the same from its file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "actors/chef_henri.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"
#include "game/records.h"
#include "game/replay_file.h"
#include "game/run_replay.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

using mf_test::GameTest;
using plat::Key;

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Heads for the nearest food, then the exit: enough to win level 1 from the start.
PlayerCommand Chase(const GameManager& g) {
  const LevelState& s = g.Rules().State();
  Vec2 goal = GameConfig::ExitPos;
  float best = 1e9f;
  for (const FoodItem* f : s.Foods)
    if (!s.EscapeUnlocked && !f->Eaten && plat::Distance(f->Pos(), s.Player->Pos) < best) {
      best = plat::Distance(f->Pos(), s.Player->Pos);
      goal = f->Pos();
    }
  PlayerCommand c;
  if (plat::Distance(goal, s.Player->Pos) > 20) c.Move = (goal - s.Player->Pos).Normalized();
  return c;
}

}  // namespace

// ---------------------------------------------------------------- records in the prefs

// What the file holds is checked by range; a win keeps only what it betters; another run's better
// record saved meanwhile survives the merge, the smaller time included.
TEST(Records, RangesMergeAndWhatAWinBetters) {
  mf_test::FreshPrefs();
  plat::Prefs::ClearRules();
  Records::RegisterRules();
  const std::filesystem::path file = plat::Prefs::Path();
  struct Case {
    const char* line;
    bool kept;
  } cases[] = {
      {"sh_rec_time_1=0", false},   {"sh_rec_time_1=1", true},        {"sh_rec_time_1=360001", false},
      {"sh_rec_stars_1=4", false},  {"sh_rec_stars_1=3", true},       {"sh_rec_unseen_1=2", false},
      {"sh_rec_score_1=-5", false}, {"sh_rec_score_2-1_s75=9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Spit(file, std::string("midnight-forage prefs 1\n") + c.line + "\n");
    plat::Prefs::SetPath(file);
    const std::string key(c.line, std::strchr(c.line, '=') - c.line);
    EXPECT_EQ(plat::Prefs::HasKey(key), c.kept);
  }
  // A score with no time is no record.
  Spit(file, "midnight-forage prefs 1\nsh_rec_score_1=900\n");
  plat::Prefs::SetPath(file);
  EXPECT_FALSE(Records::Read("1", 100).Won());

  RecordNews first = Records::Store("1", 100, {.Score = 1000, .Seconds = 20.004f, .Stars = 2, .Detections = 1});
  EXPECT_TRUE(first.First);
  RecordNews worse = Records::Store("1", 100, {.Score = 900, .Seconds = 25, .Stars = 1, .Detections = 3});
  EXPECT_FALSE(worse.Any());
  RecordNews faster = Records::Store("1", 100, {.Score = 950, .Seconds = 12.5f, .Stars = 3, .Detections = 0});
  EXPECT_TRUE(faster.Time && faster.Stars && faster.Unseen);
  EXPECT_FALSE(faster.Score || faster.First);
  NightRecord r = Records::Read("1", 100);
  EXPECT_EQ(r.Score, 1000);
  EXPECT_EQ(r.TimeCs, 1250);
  EXPECT_EQ(r.Stars, 3);
  EXPECT_TRUE(r.Unseen);
  EXPECT_FALSE(Records::Read("1", 75).Won()) << "a 75% run keeps a table of its own";

  // Meanwhile another run saved a faster time and a lower score: the better of each stays.
  ASSERT_TRUE(plat::Prefs::Save());
  std::string disk = Slurp(file);
  disk.replace(disk.find("sh_rec_time_1=1250"), 18, "sh_rec_time_1=1100");
  disk.replace(disk.find("sh_rec_score_1=1000"), 19, "sh_rec_score_1=0500");
  Spit(file, disk);
  Records::Store("1", 100, {.Score = 1200, .Seconds = 12.0f, .Stars = 3, .Detections = 0});
  ASSERT_TRUE(plat::Prefs::Save());
  r = Records::Read("1", 100);
  EXPECT_EQ(r.TimeCs, 1100) << "the smaller time wins the merge";
  EXPECT_EQ(r.Score, 1200);
}

TEST(Records, ResultLinesSayWhyAStarWasMissed) {
  struct Case {
    int stars, detections;
    const char* want;
  } cases[] = {
      {3, 0, ""},
      {2, 1, "少一颗星：被发现 1 次。一次都不被发现才有三星。"},
      {2, 2, "少一颗星：被发现 2 次。一次都不被发现才有三星。"},
      {1, 5, "少两颗星：被发现 5 次。不超过 2 次就有两星。"},
  };
  for (const Case& c : cases) EXPECT_EQ(Records::MissedStars(c.stars, c.detections), c.want);
  const WinResult win{.Score = 2100, .Seconds = 9.876f, .Stars = 3, .Detections = 0};
  EXPECT_EQ(Records::NewsLine({}, win), "");
  EXPECT_EQ(Records::NewsLine({.First = true}, win), "新纪录！第一次拿下这一关。");
  EXPECT_EQ(Records::NewsLine({.Score = true, .Time = true}, win), "新纪录！最高分 2100、最快 9.88 秒");
}

// ---------------------------------------------------------------- replay files

namespace {
RunRecord SmallRun() {
  RunRecord run{77, 2, "2", 75, {1, 2, 3, 4}, {}};
  run.Frames.push_back(
      {1.0f / 60, PlayerCommand{.Move = {0.6f, -0.8f}, .Dash = true}, plat::Random::State{9, 8, 7, 6}});
  PlayerCommand c;
  c.Pause = true;
  c.Focus = FocusMove::Previous;
  run.Frames.push_back({0.0123f, c, std::nullopt, true});
  return run;
}
}  // namespace

TEST(ReplayFile, ReadsBackWhatItWroteAndRefusesTheRest) {
  const RunRecord run = SmallRun();
  const std::string text = ReplayFile::Write(run, "b1");
  const ReplayRead back = ReplayFile::Read(text, "b1");
  ASSERT_TRUE(back.Run) << back.Error;
  EXPECT_EQ(back.Run->Frames, run.Frames);
  EXPECT_EQ(back.Run->Layout, run.Layout);
  EXPECT_EQ(back.Run->Night, "2");
  EXPECT_EQ(back.Run->Speed, 75);

  const ReplayRead other = ReplayFile::Read(text, "b2");
  EXPECT_FALSE(other.Run);
  EXPECT_TRUE(other.OtherBuild);
  EXPECT_NE(other.Error.find("another build (b1)"), std::string::npos) << other.Error;

  // Damage anywhere: a flipped digit, a cut, a line added; and numbers the checksum would pass.
  std::string flipped = text;
  flipped[text.find("f ") + 3] ^= 1;
  RunRecord wild = run;
  wild.Frames[0].Dt = 0.5f;  // past the step cap
  RunRecord zero = run;
  zero.Layout = {};
  for (const std::string& bad : {flipped, text.substr(0, text.size() / 2), text + "f 0 0 0 0 0\n", std::string(),
                                 ReplayFile::Write(wild, "b1"), ReplayFile::Write(zero, "b1")}) {
    const ReplayRead r = ReplayFile::Read(bad, "b1");
    EXPECT_FALSE(r.Run);
    EXPECT_FALSE(r.OtherBuild);
    EXPECT_NE(r.Error.find("damaged"), std::string::npos) << r.Error;
  }
}

// ---------------------------------------------------------------- the game: a kept best run

namespace {
class KeptRunTest : public GameTest {
 protected:
  void BeforeGame() override { plat::Prefs::SetInt("sh_tutorial", 1); }  // straight to level 1
  // A click as a pointer gives it: with its sound, whose pitch draws on the chance.
  void Click(const char* button) {
    plat::Node* b = mf_test::Find(game->GetHud()->GetCanvas()->GetNode(), button);
    ASSERT_TRUE(b && b->ActiveInHierarchy()) << button;
    b->GetComponent<plat::Button>()->Click();
  }
  // Level 1 played from the menus: the start card's button by keyboard, a click of the menu
  // button's pause and back, the chase to the exit.
  void WinFromTheMenus() {
    Tap(Key::Enter);  // 开始游戏
    ASSERT_EQ(game->Status(), GameStatus::Briefing);
    Frames(20);
    Tap(Key::Enter);  // the briefing's confirm
    ASSERT_EQ(game->Status(), GameStatus::Playing);
    for (int i = 0; i < 4000 && (game->Status() == GameStatus::Playing || game->Status() == GameStatus::Paused); ++i) {
      PlayerCommand c = Chase(*game);
      c.Decoy = i == 75;  // their scatter draws on the chance after the clicks' sounds did
      game->Steer(c);
      if (i == 50 || i == 70) Click(i == 50 ? "btn_菜单" : "btn_resume");
      app->Frame(i % 5 ? 1.0f / 60 : 1.0f / 45);
    }
    game->Steer(std::nullopt);
  }
};
}  // namespace

TEST_F(KeptRunTest, AWinIsKeptAndPlaysBackTheSameFromItsFile) {
  WinFromTheMenus();
  ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
  const PlayEvents events = game->RecordedEvents();
  const int score = game->Score();
  const float left = game->TimeLeft();
  const Vec2 chef = game->Chef->Pos;
  EXPECT_EQ(game->GetHud()->Select().RowText("1"), "") << "rows are built when the select opens";
  const std::filesystem::path file = ReplayFile::PathFor("1", 100);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(Records::Read("1", 100).Won());

  // A fresh launch reads it and plays it to the same end; watching keeps no record of its own.
  app->ResetScene();
  plat::Random::Seed(5);
  game = app->GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
  app->Frame(1.0f / 60);
  const ReplayRead read = ReplayFile::Load(file);
  ASSERT_TRUE(read.Run) << read.Error;
  const auto stamp = std::filesystem::last_write_time(file);
  ReplayRun(*app, *game, *read.Run);
  EXPECT_EQ(game->Status(), GameStatus::LevelComplete);
  EXPECT_EQ(game->Score(), score);
  EXPECT_EQ(game->TimeLeft(), left);
  EXPECT_EQ(game->Chef->Pos, chef);
  const PlayEvents again = game->RecordedEvents();
  ASSERT_EQ(again.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) ASSERT_TRUE(again[i] == events[i]) << "event " << i;
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
}

TEST_F(KeptRunTest, TheSelectOffersWhatIsUnlockedAndItsReplay) {
  EXPECT_FALSE(game->PlayNight("2")) << "locked";
  EXPECT_EQ(game->Status(), GameStatus::Start);
  WinFromTheMenus();
  game->GoToMenu();
  Frames(1);
  game->GetHud()->ShowSelect();
  Frames(1);
  const SelectScreen& select = game->GetHud()->Select();
  EXPECT_NE(select.RowText("1").find("★★"), std::string::npos) << select.RowText("1");
  EXPECT_NE(select.RowText("1").find("最快"), std::string::npos);
  EXPECT_NE(select.RowText("2").find("还没赢过"), std::string::npos) << select.RowText("2");
  EXPECT_NE(select.RowText("3").find("锁着：先赢下第 2 关"), std::string::npos) << select.RowText("3");
  EXPECT_FALSE(game->PlayNight("3"));
  plat::Node* panel = game->GetHud()->Select().Panel();
  ASSERT_NE(mf_test::Find(panel, "btn_watch_1"), nullptr);
  EXPECT_EQ(mf_test::Find(panel, "btn_night_3"), nullptr) << "a locked night has no button";

  // A damaged file is refused with a line, never run.
  const std::filesystem::path file = ReplayFile::PathFor("1", 100);
  std::string text = Slurp(file);
  text[text.size() / 2] ^= 1;
  Spit(file, text);
  EXPECT_FALSE(game->WatchReplay("1"));
  EXPECT_EQ(game->Status(), GameStatus::Start);
  EXPECT_EQ(game->GetHud()->ToastText(), "回放文件坏了，放不了。");
}

// The start card's 选关 by keys and by the gamepad, through the frame's command: into the select,
// along its rows, back out with Escape, and a night started from it.
TEST_F(KeptRunTest, TheSelectIsReachedAndLeftByKeysAndGamepad) {
  plat::Prefs::SetInt("sh_unlocked", 2);
  auto focused = [this] { return game->GetHud()->Focused() ? game->GetHud()->Focused()->GetNode()->Name() : "-"; };
  Frames(1);
  Tap(Key::Down);
  EXPECT_EQ(focused(), "btn_select");
  Tap(Key::Enter);
  ASSERT_TRUE(game->GetHud()->SelectShown());
  EXPECT_EQ(focused(), "btn_night_1");
  Tap(Key::Down);
  EXPECT_EQ(focused(), "btn_night_2");
  Tap(Key::Down);
  EXPECT_EQ(focused(), "btn_daily") << "night 3 is locked: nothing to focus";
  Tap(Key::Down);
  EXPECT_EQ(focused(), "btn_back");
  Tap(Key::Escape);
  EXPECT_FALSE(game->GetHud()->SelectShown());
  EXPECT_EQ(game->Status(), GameStatus::Start);

  // The same by the gamepad, and a night started from the select.
  Frames(1);
  plat::Input::InjectGamepad(true);
  auto press = [this](plat::PadButton b) {
    plat::Input::InjectButton(b, true);
    Frames(1);
    plat::Input::InjectButton(b, false);
    Frames(1);
  };
  EXPECT_EQ(focused(), "btn_continue") << "with progress shown, the focus starts on continue";
  press(plat::PadButton::DpadUp);
  EXPECT_EQ(focused(), "btn_select");
  press(plat::PadButton::South);
  ASSERT_TRUE(game->GetHud()->SelectShown());
  press(plat::PadButton::DpadDown);
  EXPECT_EQ(focused(), "btn_night_2");
  press(plat::PadButton::South);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->LevelNumber(), 2);
}

// Chapter two joins the select once the campaign is won: its first night open, each next one
// after the one before it is won, and a night started from the select by its key.
TEST_F(GameTest, TheSelectOpensChapterTwoNightByNight) {
  auto keys = [this] {
    std::vector<std::string> open, shut;
    for (const NightInfo& n : game->Nights()) (n.Unlocked ? open : shut).push_back(n.Key);
    return std::pair{open, shut};
  };
  EXPECT_EQ(keys().first, (std::vector<std::string>{"1"}));
  EXPECT_EQ(keys().second.size(), 2u) << "chapter two is one line until it opens";
  EXPECT_FALSE(game->PlayNight("2-1"));

  plat::Prefs::SetInt("sh_unlocked", 3);
  plat::Prefs::SetInt("sh_ch2", 1);
  EXPECT_EQ(keys().first, (std::vector<std::string>{"1", "2", "3", "2-1"}));
  EXPECT_FALSE(game->PlayNight("2-2"));
  Records::Store("2-1", 75, {.Score = 900, .Seconds = 30, .Stars = 1, .Detections = 2});  // beaten, slowly
  EXPECT_EQ(keys().first.back(), "2-2");
  ASSERT_TRUE(game->PlayNight("2-2"));
  EXPECT_EQ(game->NightKey(), "2-2");
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
}
