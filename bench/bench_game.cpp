// The whole game in play, headless: level 1 driven by a script that draws the chef into a chase and
// keeps ghosts out. How many game seconds a wall second simulates with drawing off; the cost of a
// drawn frame (world and full HUD) against bare SDL replaying the very draw calls that frame made;
// and the heap allocations of steady frames.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "actors/chef_henri.h"
#include "actors/player_roach.h"
#include "game/game_manager.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/frame_pacer.h"
#include "ui/hud.h"

// ---------------------------------------------------------------- allocation count

#include "support/alloc_counter.h"

// ---------------------------------------------------------------- draw-call capture
// The linker routes the engine's calls here (-Wl,--wrap); while recording, each is kept for replay.

namespace {
struct DrawOp {
  enum Kind { Clear, Clip, Geometry } kind;
  SDL_Color color{};
  bool hasRect = false;
  SDL_Rect rect{};
  SDL_Texture* texture = nullptr;
  std::vector<SDL_Vertex> vertices{};
  std::vector<int> indices{};
};
bool g_recording = false;
std::vector<DrawOp> g_ops;
}  // namespace

extern "C" {
int __real_SDL_RenderGeometry(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
int __real_SDL_RenderSetClipRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderClear(SDL_Renderer*);

int __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  if (g_recording) {
    DrawOp op{DrawOp::Geometry};
    op.texture = t;
    op.vertices.assign(v, v + nv);
    if (idx) op.indices.assign(idx, idx + ni);
    g_ops.push_back(std::move(op));
  }
  return __real_SDL_RenderGeometry(r, t, v, nv, idx, ni);
}

int __wrap_SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
  if (g_recording) {
    DrawOp op{DrawOp::Clip};
    op.hasRect = rect != nullptr;
    if (rect) op.rect = *rect;
    g_ops.push_back(std::move(op));
  }
  return __real_SDL_RenderSetClipRect(r, rect);
}

int __wrap_SDL_RenderClear(SDL_Renderer* r) {
  if (g_recording) {
    DrawOp op{DrawOp::Clear};
    SDL_GetRenderDrawColor(r, &op.color.r, &op.color.g, &op.color.b, &op.color.a);
    g_ops.push_back(std::move(op));
  }
  return __real_SDL_RenderClear(r);
}
}

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------- the scripted player

// Walks up to the chef until he gives chase, then circles the counter ahead of him, dashing when it
// can and dropping ghosts whenever they are ready. Swats never end the run.
class Provoker {
 public:
  explicit Provoker(GameManager* g) : _g(g) {}

  void Step() {
    const PlayerRoach& r = *_g->Player;
    const ChefHenri& c = *_g->Chef;
    Vec2 move;
    bool dash = false;
    if (c.State != ChefState::Pursuit) {
      // Into his cone, a little way in front of him.
      Vec2 spot = GameConfig::ClampToArena(c.Pos + Vec2{std::cos(c.ConeAngle), std::sin(c.ConeAngle)} * 170, 30);
      Vec2 d = spot - r.Pos;
      if (d.Length() > 20) move = d.Normalized();
    } else {
      const Rect a = GameConfig::Arena;
      Vec2 centre{a.x + a.w / 2, a.y + a.h / 2};
      Vec2 out = r.Pos - centre;
      Vec2 tangent = out.SqrLength() > 1 ? Vec2{-out.y, out.x}.Normalized() : Vec2{1, 0};
      // Hold a ring of about 150 units round the centre of the counter.
      move = (tangent + out.Normalized() * ((150 - out.Length()) / 150)).Normalized();
      dash = r.DashCooldown <= 0;
    }
    // Buttons act on the press: release them every other frame.
    _press = !_press;
    plat::Input::InjectStick(move);
    plat::Input::InjectButton(plat::PadButton::South, _press && dash);
    plat::Input::InjectButton(plat::PadButton::West, _press && r.DecoyCooldown <= 0);
  }

  // A fresh level 1 whenever the last one ended (the timer runs out: the script eats little).
  void KeepPlaying() {
    if (_g->Status() == GameStatus::Playing) return;
    _g->StartLevel(1);
    _g->BeginPlay();
    ++levels;
  }

  // Past the level's first seconds, where pools and caches are still filling.
  bool Steady() const { return _g->Def()->TimeLimit - _g->TimeLeft() > 5; }

  void Tally() {
    ++frames;
    if (_g->Chef->State == ChefState::Pursuit) ++pursuitFrames;
    decoyFrames += long(_g->Decoys.size());
  }

  long frames = 0, pursuitFrames = 0, decoyFrames = 0, levels = 0;

 private:
  GameManager* _g;
  bool _press = false;
};

struct Game {
  plat::App app;
  GameManager* game = nullptr;
  bool ok = false;

  Game() {
    plat::AppConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    ok = app.Init(cfg);
    if (!ok) return;
    app.SetWindowSize(1280, 720);
    app.SetTargetFrameRate(0);
    plat::Log::SetQuiet(true);
    Hud::ForceTouch = true;  // the full HUD: top bar and the touch controls
    game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app.Frame(1.0f / 60);
    game->SetInvulnerable(true);
    plat::Input::InjectGamepad(true);
    game->StartLevel(1);
    game->BeginPlay();
  }
};

Game& Shared() {
  static Game* g = new Game;
  return *g;
}

// One frame of play: the script decides, the app runs the frame.
void PlayFrame(Game& g, Provoker& bot, bool draw) {
  bot.KeepPlaying();
  bot.Step();
  g.app.Frame(1.0f / 60, draw);
  bot.Tally();
}

void ReportScript(benchmark::State& state, const Provoker& bot) {
  double frames = double(std::max(1L, bot.frames));
  state.counters["pursuit_%"] = 100.0 * double(bot.pursuitFrames) / frames;
  state.counters["decoys_out"] = double(bot.decoyFrames) / frames;
  state.counters["levels"] = double(bot.levels);
}

// ---------------------------------------------------------------- simulation

// Game seconds per wall second with drawing off: `realtime_x` is how many times faster than real time.
void BM_SimulateLevel1(benchmark::State& state) {
  Game& g = Shared();
  if (!g.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  Provoker bot(g.game);
  long long steadyAllocs = 0, steadyFrames = 0;
  auto t0 = Clock::now();
  for ([[maybe_unused]] auto _ : state) {
    bot.KeepPlaying();  // a frame that sets up a new level is not a steady one
    const bool steady = bot.Steady();
    const long long before = mf_bench::Allocations();
    PlayFrame(g, bot, false);
    if (steady) {
      steadyAllocs += mf_bench::Allocations() - before;
      ++steadyFrames;
    }
  }
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  state.counters["realtime_x"] = double(state.iterations()) / 60.0 / wall;
  state.counters["allocs/frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0;
  ReportScript(state, bot);
}
BENCHMARK(BM_SimulateLevel1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// ---------------------------------------------------------------- a drawn frame against bare SDL

void BareFrame(SDL_Renderer* r, const std::vector<DrawOp>& ops) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {}
  for (const DrawOp& op : ops) {
    switch (op.kind) {
      case DrawOp::Clear:
        SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
        __real_SDL_RenderClear(r);
        break;
      case DrawOp::Clip: __real_SDL_RenderSetClipRect(r, op.hasRect ? &op.rect : nullptr); break;
      case DrawOp::Geometry:
        __real_SDL_RenderGeometry(r, op.texture, op.vertices.data(), int(op.vertices.size()),
                                  op.indices.empty() ? nullptr : op.indices.data(), int(op.indices.size()));
        break;
    }
  }
  SDL_RenderPresent(r);
  plat::FramePacer::AfterPresent(r);  // as presenting on this driver always must, game or not
}

// Both in alternating slices of 20 frames (ABBA), each slice closed by a one-pixel readback that waits
// for the rasteriser, so the machine's load falls on both alike. Per frame: wall time, CPU of the whole
// process (llvmpipe's threads included) and of the main thread. Ratios are game over bare.
void BM_PlayFrameOverBare(benchmark::State& state) {
  Game& g = Shared();
  if (!g.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  Provoker bot(g.game);
  // Through one level's end (its result card's glyphs drawn once) and into the next chase:
  // first showings render glyphs and upload pages, which steady frames never do again.
  for (int i = 0; i < 60 * 120 && bot.levels < 1; ++i) PlayFrame(g, bot, true);
  for (int i = 0; i < 600; ++i) PlayFrame(g, bot, true);
  g_ops.clear();
  g_recording = true;
  PlayFrame(g, bot, true);
  g_recording = false;
  const std::vector<DrawOp> ops = g_ops;

  SDL_Renderer* r = g.app.Renderer();
  struct Cost {
    double wall = 0, cpu = 0, thread = 0;
  } game, bare;
  long long steadyAllocs = 0, steadyFrames = 0;
  auto slice = [&](bool useGame) {
    auto t0 = Clock::now();
    double c0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), m0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < 20; ++i) {
      if (!useGame) {
        BareFrame(r, ops);
        continue;
      }
      bot.KeepPlaying();  // a frame that sets up a new level is not a steady one
      const bool steady = bot.Steady();
      const long long before = mf_bench::Allocations();
      PlayFrame(g, bot, true);
      if (steady) {
        steadyAllocs += mf_bench::Allocations() - before;
        ++steadyFrames;
      }
    }
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    Cost& c = useGame ? game : bare;
    c.wall += std::chrono::duration<double>(Clock::now() - t0).count();
    c.cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    c.thread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m0;
  };
  bool gameFirst = true;
  for ([[maybe_unused]] auto _ : state) {
    slice(gameFirst);
    slice(!gameFirst);
    gameFirst = !gameFirst;
  }
  const double frames = 20.0 * double(state.iterations()), us = 1e6 / frames;
  state.counters["game_wall_us"] = game.wall * us;
  state.counters["bare_wall_us"] = bare.wall * us;
  state.counters["game_cpu_us"] = game.cpu * us;
  state.counters["bare_cpu_us"] = bare.cpu * us;
  state.counters["game_main_us"] = game.thread * us;
  state.counters["bare_main_us"] = bare.thread * us;
  state.counters["wall_ratio"] = game.wall / bare.wall;
  state.counters["cpu_ratio"] = game.cpu / bare.cpu;
  state.counters["main_ratio"] = game.thread / bare.thread;
  state.counters["draw_calls"] = 0;
  for (const DrawOp& op : ops) state.counters["draw_calls"] += op.kind == DrawOp::Geometry ? 1 : 0;
  state.counters["allocs/frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0;
  ReportScript(state, bot);
}
BENCHMARK(BM_PlayFrameOverBare)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
  auto dir = std::filesystem::temp_directory_path() / ("mf-bench-game-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
