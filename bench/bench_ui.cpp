// The interface during play: the canvas pass inside a real headless frame (the top bar and the
// touch controls showing, their numbers changing every frame), UpdateHud on its own, and a
// layout of the whole tree. Heap allocations are counted to show the steady frame makes none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "game/game_manager.h"
#include "platform/app.h"
#include "platform/ui/canvas.h"
#include "ui/hud.h"

#include "support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
  plat::App app;
  GameManager* game = nullptr;
  bool ok = false;
  // Filled by the draw passes just before and after the canvas (order 100).
  Clock::time_point before;
  Clock::duration canvasTime{};
  long long allocsBefore = 0, canvasAllocs = 0;

  Bench() {
    plat::AppConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    ok = app.Init(cfg);
    if (!ok) return;
    app.SetTargetFrameRate(0);
    game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
    app.Frame(1.0f / 60);
    Hud::ForceTouch = true;
    game->SetInvulnerable(true);
    game->StartLevel(1);
    game->BeginPlay();
    app.AddDrawPass(99, [this](SDL_Renderer*, int, int) {
      allocsBefore = mf_bench::Allocations();
      before = Clock::now();
    });
    app.AddDrawPass(101, [this](SDL_Renderer*, int, int) {
      canvasTime += Clock::now() - before;
      canvasAllocs += mf_bench::Allocations() - allocsBefore;
    });
  }
};

Bench& Shared() {
  static Bench* b = new Bench;
  return *b;
}

void BM_PlayFrameCanvasPass(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  for (int i = 0; i < 30; ++i) b.app.Frame(1.0f / 60);  // glyphs of every digit and uploads
  b.canvasTime = {};
  b.canvasAllocs = 0;
  for ([[maybe_unused]] auto _ : state) {
    // Keep the numbers moving so the labels lay out again, as in play.
    b.game->SetTimeLeft(30 + float(state.iterations() % 20));
    b.app.Frame(1.0f / 60);
  }
  double frames = double(state.iterations());
  state.counters["canvas_us"] = std::chrono::duration<double, std::micro>(b.canvasTime).count() / frames;
  state.counters["canvas_allocs/frame"] = double(b.canvasAllocs) / frames;
  state.counters["drawCalls"] = Hud::Instance->GetCanvas()->LastDrawCalls();
}
BENCHMARK(BM_PlayFrameCanvasPass)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_UpdateHud(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  Hud* hud = Hud::Instance;
  const std::string name = "台面早餐";
  long long allocs = mf_bench::Allocations();
  int i = 0;
  for ([[maybe_unused]] auto _ : state) {
    float t = float(i++ % 600) / 10.0f;
    hud->UpdateHud(t, 80, 1, 60 - t, i, t / 60, t / 60, false, name, false);
  }
  state.counters["allocs/call"] = double(mf_bench::Allocations() - allocs) / double(state.iterations());
}
BENCHMARK(BM_UpdateHud)->Unit(benchmark::kNanosecond);

void BM_CanvasLayout(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  plat::Canvas* canvas = Hud::Instance->GetCanvas();
  for ([[maybe_unused]] auto _ : state) canvas->Refresh(1280, 720);
}
BENCHMARK(BM_CanvasLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  auto dir = std::filesystem::temp_directory_path() / ("mf-bench-ui-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
