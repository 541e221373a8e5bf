// The takes: what each one plays, frame by frame, on the recorder's fixed step.
#include "capture/movie_takes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "capture/movie_recorder.h"
#include "capture/staging.h"
#include "checker/daily_kitchen.h"
#include "checker/roach_planner.h"
#include "game/game_manager.h"
#include "game/records.h"
#include "game/replay_file.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/system/files.h"
#include "platform/time.h"
#include "ui/hud.h"

namespace {
std::string Fmt(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
  return buf;
}
}  // namespace

MovieTakes::MovieTakes(GameManager& game, MovieRecorder& recorder) : _game(game), _rec(recorder) {}

plat::Routine MovieTakes::Play(std::string take) {
  if (take == "brief")
    co_await Brief();
  else if (take == "eat")
    co_await Eat();
  else if (take == "chase")
    co_await Chase();
  else if (take == "sweep")
    co_await Sweep();
  else if (take == "escape")
    co_await Escape();
  else if (take == "finale")
    co_await Finale();
  else if (take == "controls")
    co_await Controls();
  else if (take == "daily")
    co_await Daily();
  else if (take == "select")
    co_await Select();
  else if (take == "replay")
    co_await Replay();
  else if (take == "settings")
    co_await SettingsCard();
  else if (take == "chapter2")
    co_await Chapter2();
  else if (take == "tutorial")
    co_await Tutorial();
  else
    co_await Title();
}

plat::Routine MovieTakes::Title() { co_await _rec.Hold(84); }

plat::Routine MovieTakes::Brief() {
  _game.StartLevel(1);
  co_await _rec.Hold(66);
}

plat::Routine MovieTakes::Eat() {
  _game.StartLevel(1);
  _game.BeginPlay();
  co_await _rec.MoveTo(_game.FoodById("f_potato")->Pos(), 70, 22);
  co_await _rec.Nibble(_game.FoodById("f_potato"), 90);
  co_await _rec.MoveTo(_game.FoodById("f_basket")->Pos(), 70, 22);
  co_await _rec.Nibble(_game.FoodById("f_basket"), 120);
}

plat::Routine MovieTakes::Escape() {
  _game.StartLevel(1);
  _game.BeginPlay();
  _game.FoodById("f_basket")->Consume();
  _game.SetFoodEaten(60);
  co_await _rec.MoveTo(_game.FoodById("f_potato")->Pos(), 70, 20);
  co_await _rec.Nibble(_game.FoodById("f_potato"), 100);
  if (_game.Status() == GameStatus::Playing) _game.Player->TryDash();
  co_await _rec.RushTo(GameConfig::ExitPos, 260, 24);
  co_await _rec.Hold(76);
}

plat::Routine MovieTakes::Sweep() {
  _game.StartLevel(2);
  _game.BeginPlay();
  co_await _rec.MoveTo(_game.FoodById("f_greens")->Pos(), 46, 22);
  _game.DebugSweep();
  co_await _rec.Hold(52);
  co_await _rec.MoveTo(_game.FoodById("f_chili")->Pos(), 44, 22);
  co_await _rec.Nibble(_game.FoodById("f_chili"), 60);
}

plat::Routine MovieTakes::Finale() {
  _game.StartLevel(3);
  _game.BeginPlay();
  for (const char* id : {"f_potato", "f_tofu", "f_egg", "f_chili", "f_eggpair"})
    if (FoodItem* f = _game.FoodById(id)) f->Consume();
  _game.SetFoodEaten(165);
  co_await _rec.MoveTo(_game.FoodById("f_basket")->Pos(), 70, 22);
  co_await _rec.Nibble(_game.FoodById("f_basket"), 30);
  if (_game.Status() == GameStatus::Playing) _game.Player->TryDash();
  co_await _rec.RushTo(GameConfig::ExitPos, 260, 24);
  co_await _rec.Hold(84);
}

plat::Routine MovieTakes::Controls() {
  _game.StartLevel(1);
  _game.BeginPlay();
  co_await _rec.MoveTo(_game.FoodById("f_potato")->Pos(), 34, 22);
  if (_game.Status() == GameStatus::Playing) _game.Player->TryDash();
  co_await _rec.Hold(26);
  if (_game.Status() == GameStatus::Playing) _game.TryDecoy();
  co_await _rec.Hold(52);
}

// A day's kitchen, fixed so the take repeats: its briefing, then the level checker's planner
// plays it to the crack.
plat::Routine MovieTakes::Daily() {
  _game.StartDaily(DailyDate{2026, 12, 26});
  co_await _rec.Hold(45);
  _game.BeginPlay();
  RoachPlanner planner;
  for (int i = 0; i < 600 && _game.Status() == GameStatus::Playing; ++i) {
    const PlayerCommand c = planner.Next(_game.Rules(), 1 / MovieRecorder::Fps);
    _rec.SetMove(c.Move);
    if (c.Dash) _game.TryDash();
    if (c.Decoy) _game.TryDecoy();
    co_await _rec.Frame();
  }
  _rec.SetMove({});
  _rec.Note(_game.Status() == GameStatus::LevelComplete ? "out through the crack" : "still on the counter");
  co_await _rec.Hold(40);
}

// The start card, then the settings card opened over it.
plat::Routine MovieTakes::SettingsCard() {
  co_await _rec.Hold(12);
  if (Hud* hud = _game.GetHud()) hud->ShowSettings();
  co_await _rec.Hold(48);
}

// ---------------------------------------------------------------- the chase

plat::Routine MovieTakes::StepIntoView() {
  Staging::Pick st = Staging::Choose(_game);
  if (ChefHenri* chef = _game.Chef) {
    chef->Pos = st.Eye;
    chef->Velocity = {};
    chef->FaceTowards(st.Spot);
  }
  if (PlayerRoach* player = _game.Player) {
    player->Pos = st.Spot;
    player->IsHiding = false;
  }
  char gap[32];
  std::snprintf(gap, sizeof gap, "%.0f", plat::Distance(st.Spot, st.Eye));
  _rec.Note("in view at " + Fmt(st.Spot) + ", Henri at " + Fmt(st.Eye) + ", gap=" + gap);
  co_await _rec.Frame();
}

// Staged in the chef's view, chased and swatted at, then dash, decoy and hide.
plat::Routine MovieTakes::Chase() {
  _game.StartLevel(1);
  _game.BeginPlay();
  co_await StepIntoView();
  co_await _rec.HoldUntil([this] { return _game.Chef->State == ChefState::Pursuit; }, 70);
  _rec.Note("pursuit");
  co_await _rec.MoveTo(Staging::BackOffSpot(_game), 20, 30);
  co_await _rec.HoldUntil([this] { return _game.TelegraphActive(); }, 90);
  std::string suffix;
  if (!_game.TelegraphActive() && _game.Status() == GameStatus::Playing) {
    _game.BeginSwat(_game.Player->Pos, _game.Def()->SwatTelegraph);
    suffix = " (cued)";
  }
  _rec.Note("swatter up" + suffix);
  Vec2 from = _game.GetTelegraph().Pos;
  if (plat::Distance(from, _game.Player->Pos) < 1) from = _game.Chef->Pos;
  _rec.SetMove((_game.Player->Pos - from).Normalized());
  co_await _rec.Frame();
  _game.Player->TryDash();
  co_await _rec.Hold(10);
  if (_game.Status() == GameStatus::Playing) _game.TryDecoy();
  co_await _rec.Hold(12);
  // The dash and the decoy may have carried the roach farther than 46 frames can bring back: take
  // as long as the run needs, so the take ends with the roach hidden at the wok.
  const Vec2 hide = Staging::HideSpot(_game, _game.CoverById("c_wok"));
  const float stride = GameConfig::PlayerSpeed / MovieRecorder::Fps;
  const float run = plat::Distance(_game.Player->Pos, hide);
  co_await _rec.MoveTo(hide, std::max(46, int(std::ceil(run / stride)) + 2), 14);
  co_await _rec.HoldUntil([this] { return _game.Chef->State != ChefState::Pursuit; }, 90);
  _rec.Note(std::string("off the hook -> ") + Staging::ChefStateName(_game.Chef->State));
  co_await _rec.Hold(16);
}

// ---------------------------------------------------------------- the level select and a replay

// Records staged in the prefs (a capture keeps them in memory): two nights won, the third open,
// and chapter two begun.
plat::Routine MovieTakes::Select() {
  plat::Prefs::SetInt("sh_unlocked", 3);
  Records::Store("1", 100, {.Score = 2480, .Seconds = 8.43f, .Stars = 3, .Detections = 0});
  Records::Store("2", 100, {.Score = 1825, .Seconds = 17.1f, .Stars = 2, .Detections = 2});
  plat::Prefs::SetInt("sh_ch2", 1);  // and chapter two open, its first night won
  Records::Store("2-1", 100, {.Score = 1210, .Seconds = 21.4f, .Stars = 3, .Detections = 0});
  _game.GetHud()->ShowSelect();
  co_await _rec.Hold(40);
  PlayerCommand down;
  down.Focus = FocusMove::Down;
  _game.Steer(down);
  co_await _rec.Frame();
  _game.Steer(PlayerCommand{});
  co_await _rec.Hold(40);
}

plat::Routine MovieTakes::WinUnseen() {
  _game.StartLevel(1);
  _game.BeginPlay();
  for (int frame = 0; frame < 3000 && _game.Status() == GameStatus::Playing; ++frame) {
    const PlayerRoach* me = _game.Player;
    Vec2 goal = GameConfig::ExitPos;
    float best = 1e9f;
    for (const FoodItem* f : _game.Foods)
      if (!_game.EscapeUnlocked() && !f->Eaten && plat::Distance(f->Pos(), me->Pos) < best) {
        best = plat::Distance(f->Pos(), me->Pos);
        goal = f->Pos();
      }
    _game.Steer(PlayerCommand{.Move = plat::Distance(goal, me->Pos) > 20 ? (goal - me->Pos).Normalized() : Vec2{}});
    co_await plat::NextFrame();  // no picture: only the replay is filmed
  }
  _game.Steer(std::nullopt);
}

plat::Routine MovieTakes::Replay() {
  std::optional<RunRecord> run;
  if (!ReplayPath.empty()) {
    run = ReplayFile::Load(plat::PathFromUtf8(ReplayPath)).Run;  // read and checked once at start-up
  } else {
    co_await WinUnseen();
    run = _game.Recorded();
    _rec.Note("won in " + std::to_string(run->Frames.size()) + " frames, status " +
              std::to_string(int(_game.Status())));
    _game.GoToMenu();
  }
  _game.Steer(std::nullopt);
  if (!run || !_game.Watch(*run)) {
    plat::Log::Warn("[Movie] the replay cannot be watched here");
    co_return;
  }
  // A run keeps the steps it was played at (a desktop's 60 a second, or uneven ones): each frame
  // of play takes its own step, and a picture is kept whenever the film's 1/30 s comes round, so
  // the film plays at the run's own speed.
  double played = 0, filmed = 0;
  for (size_t i = 0; i < run->Frames.size() + 2 && _game.Watching(); ++i) {
    const float step = std::max(_game.NextWatchedStep().value_or(1.0f / MovieRecorder::Fps), 1e-4f);
    plat::Time::SetCaptureStep(step);
    played += step;
    if (played + 1e-6 >= filmed) {
      filmed += 1.0 / MovieRecorder::Fps;
      co_await _rec.Frame();
    } else {
      co_await plat::EndOfFrame();
    }
  }
  plat::Time::SetCaptureStep(1.0f / MovieRecorder::Fps);
  co_await _rec.Hold(45);
}

// ---------------------------------------------------------------- chapter two

// The burner's night: a bite of greens, then the roach stands in the light 400 from Henri, past
// the reach of his cone anywhere else, and he sees it; it runs for the wok.
plat::Routine MovieTakes::Chapter2() {
  if (!_game.StartNight("2-2") || _game.Def()->Burners.empty()) co_return;
  _game.BeginPlay();
  co_await _rec.MoveTo(_game.FoodById("f_greens")->Pos(), 60, 22);
  co_await _rec.Nibble(_game.FoodById("f_greens"), 30);
  const BurnerSpec burner = _game.Def()->Burners.front();
  _rec.SetMove({});
  // Inside the light, right of its centre, clear of the wok; Henri up and to the left, a clear
  // line between.
  const Vec2 spot = burner.Pos + Vec2{80, -60};
  _game.Player->Pos = spot;
  _game.Chef->Pos = spot + Vec2{-300, 195};
  _game.Chef->Velocity = {};
  _game.Chef->FaceTowards(spot);
  char gap[64];
  std::snprintf(gap, sizeof gap, "%.0f off, %s", plat::Distance(spot, _game.Chef->Pos),
                _game.IsBlockedByCover(_game.Chef->Pos, spot) ? "walled" : "clear");
  _rec.Note(std::string(_game.Chef->InLight(spot) ? "in the light, " : "in the dark, ") + gap);
  co_await _rec.HoldUntil([this] { return _game.Chef->State != ChefState::Unaware; }, 40);
  _rec.Note(std::string("seen -> ") + Staging::ChefStateName(_game.Chef->State));
  co_await _rec.Hold(12);
  co_await _rec.MoveTo(Staging::HideSpot(_game, _game.CoverById("c_wok")), 50, 14);
  co_await _rec.Hold(20);
}

// ---------------------------------------------------------------- the teaching night

// The first lessons with their prompts up: a bite of tofu, then under the bowl until the halo has
// shown, and the next prompt comes up.
plat::Routine MovieTakes::Tutorial() {
  if (!_game.StartNight("tutorial") || !_game.Rules().Coach()) co_return;
  _game.BeginPlay();
  const TutorialCoach& coach = *_game.Rules().Coach();
  auto note = [&] { _rec.Note(std::string("prompt ") + std::string(coach.PromptId())); };
  co_await _rec.Hold(20);
  note();
  co_await _rec.MoveTo(_game.FoodById("f_tofu")->Pos(), 50, 22);
  co_await _rec.HoldUntil([&] { return coach.Current() != Lesson::Eat; }, 60);
  note();
  co_await _rec.Hold(20);
  co_await _rec.MoveTo(_game.CoverById("c_rice")->Pos(), 50, 6);
  co_await _rec.HoldUntil([&] { return coach.Current() != Lesson::Hide; }, 60);
  note();
  co_await _rec.Hold(40);
}
