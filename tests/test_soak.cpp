// A long soak: a scripted player runs level after level headless at a fixed 1/60 s step and plays
// like a cautious human would. Every level must end by a win or a loss within its time, with the
// scene and the memory staying flat. Prints the win rate per level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "support/game_fixture.h"

using mf_test::GameTest;
using plat::Input;
using plat::PadButton;

namespace {
constexpr float Step = 1.0f / 60;

long ResidentKb() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a cautious player does this frame: a stick direction and two buttons.
struct Intent {
  Vec2 move;
  bool dash = false, decoy = false;
};

class Bot {
 public:
  explicit Bot(GameManager* g) : _g(g) {}

  // Each level the player has a different temper: how often they dawdle and how late they react.
  void NewLevel() {
    _dawdle = plat::Random::Range(0.0f, 0.02f);
    _wanderFrames = 0;
  }
  // Now and then a human wanders off for a moment instead of playing perfectly.
  bool Wandering(Intent& in) {
    if (_wanderFrames > 0) {
      --_wanderFrames;
      in.move = _wander;
      return true;
    }
    if (plat::Random::Value() < _dawdle) {
      _wanderFrames = plat::Random::Range(20, 90);
      float a = plat::Random::Range(0.0f, 2 * plat::Pi);
      _wander = {std::cos(a), std::sin(a)};
    }
    return false;
  }

  Intent Decide() const {
    const PlayerRoach& r = *_g->Player;
    const ChefHenri& c = *_g->Chef;
    Intent in;
    Vec2 facing{std::cos(r.Angle), std::sin(r.Angle)};
    // 1. Get out from under a swat that is coming down.
    const auto& t = _g->GetTelegraph();
    if (_g->TelegraphActive() && plat::Distance(r.Pos, t.Pos) < t.Radius + 30) {
      in.move = Away(r.Pos, t.Pos);
      in.dash = r.DashCooldown <= 0 && Dot(facing, in.move) > 0.3f;
      return in;
    }
    // 2. Out through the crack once it is open.
    if (_g->EscapeUnlocked()) {
      in.move = (GameConfig::ExitPos - r.Pos).Normalized();
      in.dash = r.DashCooldown <= 0 && Dot(facing, in.move) > 0.9f && plat::Distance(r.Pos, GameConfig::ExitPos) > 180;
      return in;
    }
    // 3. Seen: ghosts first, then run for the nearest cover.
    bool alarmed = c.State == ChefState::Pursuit || c.State == ChefState::Suspicious;
    if (alarmed && _g->Decoys.empty() && r.DecoyCooldown <= 0) in.decoy = true;
    if (alarmed && !r.IsHiding) {
      in.move = (NearestCover(r.Pos) - r.Pos).Normalized();
      in.dash = c.State == ChefState::Pursuit && r.DashCooldown <= 0 && plat::Distance(r.Pos, c.Pos) < 200 &&
                Dot(facing, in.move) > 0.7f;
      return in;
    }
    if (alarmed) return in;  // stay hidden until he gives up
    // 4. The best food worth the walk, stepping out of the cone on the way.
    Vec2 goal = BestFood(r.Pos);
    Vec2 dir = goal - r.Pos;
    if (dir.Length() > 12) in.move = dir.Normalized();
    if (InCone(r.Pos + in.move * 30)) {
      Vec2 side{-(r.Pos - c.Pos).Normalized().y, (r.Pos - c.Pos).Normalized().x};
      in.move = Dot(side, dir) >= 0 ? side : -side;
    }
    return in;
  }

 private:
  static Vec2 Away(Vec2 from, Vec2 danger) {
    Vec2 d = from - danger;
    return d.SqrLength() > 1 ? d.Normalized() : Vec2{1, 0};
  }
  bool InCone(Vec2 p) const {
    const ChefHenri& c = *_g->Chef;
    Vec2 d = p - c.Pos;
    float diff = PlayerRoach::SignedAngleDifference(c.ConeAngle * plat::Rad2Deg, std::atan2(d.y, d.x) * plat::Rad2Deg);
    return d.Length() < 360 && std::fabs(diff) < 48;
  }
  Vec2 NearestCover(Vec2 p) const {
    Vec2 best = p;
    float bestD = 1e9f;
    for (auto* cv : _g->Covers) {
      float d = plat::Distance(p, cv->Pos());
      if (d < bestD) {
        bestD = d;
        best = cv->Pos();
      }
    }
    return best;
  }
  Vec2 BestFood(Vec2 p) const {
    Vec2 best = GameConfig::ExitPos;
    float bestScore = -1;
    for (auto* f : _g->Foods) {
      if (f->Eaten) continue;
      float score = f->Points / (plat::Distance(p, f->Pos()) + 60);
      if (InCone(f->Pos())) score *= 0.25f;
      if (score > bestScore) {
        bestScore = score;
        best = f->Pos();
      }
    }
    return best;
  }
  GameManager* _g;
  float _dawdle = 0;
  int _wanderFrames = 0;
  Vec2 _wander;
};

class SoakTest : public GameTest {};
}  // namespace

TEST_F(SoakTest, HundredsOfLevelsEndCleanly) {
  const char* env = std::getenv("MF_SOAK_LEVELS");
  const int levels = env ? std::max(3, std::atoi(env)) : 300;
  plat::Random::Seed(20261223);
  Input::InjectGamepad(true);
  Bot bot(game);
  int wins[4] = {}, plays[4] = {};
  size_t baseNodes = 0;
  [[maybe_unused]] long baseKb = 0;  // the sanitizer build does not check memory
  for (int i = 0; i < levels; ++i) {
    const int level = i % 3 + 1;
    game->StartLevel(level);
    game->BeginPlay();
    app->Frame(Step, false);
    // Crumbs are pooled and may grow; everything else must come back to the same count.
    size_t nodes = app->GetScene().NodeCount() - game->FxRoot()->ChildCount();
    if (i == 3) {
      baseNodes = nodes;
      baseKb = ResidentKb();
    }
    if (i > 3) {
      ASSERT_EQ(nodes, baseNodes) << "level " << i;
    }
    const int limit = static_cast<int>((game->Def()->TimeLimit + 1) / Step);
    int frames = 0;
    bot.NewLevel();
    while (game->Status() == GameStatus::Playing && frames++ < limit) {
      Intent in;
      if (!bot.Wandering(in)) in = bot.Decide();
      Input::InjectStick(in.move);
      Input::InjectButton(PadButton::South, in.dash);
      Input::InjectButton(PadButton::West, in.decoy);
      app->Frame(Step, false);
      Input::InjectButton(PadButton::South, false);
      Input::InjectButton(PadButton::West, false);
    }
    GameStatus end = game->Status();
    ASSERT_TRUE(end == GameStatus::LevelComplete || end == GameStatus::Victory || end == GameStatus::GameOver)
        << "level " << i << " did not end in " << frames << " frames";
    ++plays[level];
    if (end != GameStatus::GameOver) ++wins[level];
  }
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer's quarantine grows by design; a plain build must not.
  long grownKb = ResidentKb() - baseKb;
  EXPECT_LT(grownKb, 16 * 1024) << "resident memory grew by " << grownKb << " KB";
#endif
  std::printf("\nSoak: %d levels\n| level | played | won | win rate |\n|---|---|---|---|\n", levels);
  for (int l = 1; l <= 3; ++l)
    std::printf("| %d | %d | %d | %.0f%% |\n", l, plays[l], wins[l], 100.0 * wins[l] / std::max(1, plays[l]));
  for (int l = 1; l <= 3; ++l) EXPECT_GT(wins[l], 0) << "level " << l << " was never won";
  Input::InjectGamepad(false);
}
