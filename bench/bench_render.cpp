// Painting the procedural sprites at start-up, and one headless frame of 300 sprites through the
// engine against a bare SDL loop drawing the same quads with SDL_RenderGeometry.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/app.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_pass.h"
#include "visuals/art.h"

// Counts C++ heap allocations, to show the steady frame makes none of its own.
#include "support/alloc_counter.h"

namespace {

void BM_BuildProcedural(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    Art::BuildProcedural();
    benchmark::DoNotOptimize(Art::Cone()->texture->Pixels().data());
  }
  const long long pixels = 680 * 680 + 2 * 256 * 256 + 128 * 128 + 32 * 32 + 8 * 8;
  state.counters["pixels"] = double(pixels);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_BuildProcedural)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- 300 sprites

constexpr int Sprites = 300, W = 1280, H = 720;

struct Quad {
  SpritePtr sprite;
  plat::Vec2 pos;
  float degrees, size;
  plat::Color tint;
  int order;
};

struct Bench {
  plat::App app;
  std::vector<Quad> quads;
  bool ok = false;

  Bench() {
    plat::AppConfig cfg;
    cfg.width = W;
    cfg.height = H;
    cfg.hidden = true;
    cfg.vsync = false;
    ok = app.Init(cfg);
    if (!ok) return;
    app.SetWindowSize(W, H);
    app.SetTargetFrameRate(0);
    Art::BuildProcedural();
    plat::Node* camNode = plat::NewNode("camera");
    camNode->SetLocalPosition({640, 360, -10});
    auto* cam = camNode->AddComponent<plat::Camera>();
    cam->orthographicSize = 360;
    // Five textures in five sorting orders: five runs, as the game's layers give.
    const SpritePtr kinds[] = {Art::Glow(), Art::Single("player_roach"), Art::Dot(), Art::Ring(), Art::White()};
    plat::Random::Seed(5);
    for (int i = 0; i < Sprites; ++i) {
      int k = i * 5 / Sprites;
      Quad q{kinds[k],
             {plat::Random::Range(40.0f, 1240.0f), plat::Random::Range(40.0f, 680.0f)},
             plat::Random::Range(0.0f, 360.0f),
             plat::Random::Range(20.0f, 90.0f),
             {plat::Random::Value(), plat::Random::Value(), plat::Random::Value(), 0.85f},
             10 * k};
      quads.push_back(q);
      plat::Node* n = plat::NewNode("sprite");
      n->SetLocalPosition({q.pos.x, q.pos.y, 0});
      n->SetLocalRotation(q.degrees);
      plat::Vec2 b = q.sprite->BoundsSize();
      n->SetLocalScale({q.size / b.x, q.size / b.y, 1});
      auto* sr = n->AddComponent<plat::SpriteRenderer>();
      sr->sprite = q.sprite;
      sr->color = q.tint;
      sr->sortingOrder = q.order;
    }
  }
};

Bench& Shared() {
  static Bench* b = new Bench;
  return *b;
}

// Main-thread cost of a frame and its heap allocations; llvmpipe rasterises behind it on its own
// threads, so the whole frame is timed in BM_EngineOverBare.
void BM_EngineFrame300(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  for (int i = 0; i < 10; ++i) b.app.Frame(1.0f / 60);  // uploads and warm-up
  long long allocs = mf_bench::Allocations();
  for ([[maybe_unused]] auto _ : state) b.app.Frame(1.0f / 60);
  state.counters["allocs/frame"] = double(mf_bench::Allocations() - allocs) / double(state.iterations());
  state.counters["drawCalls"] = plat::WorldPass::LastStats().drawCalls;
  state.counters["sprites"] = plat::WorldPass::LastStats().sprites;
}
BENCHMARK(BM_EngineFrame300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same quads, worked out here and handed straight to SDL: the floor the engine is held to.
struct BareRun {
  SDL_Texture* tex;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
};

std::vector<BareRun> BareRuns(const Bench& b) {
  std::vector<BareRun> runs;
  for (const Quad& q : b.quads) {
    SDL_Texture* tex = q.sprite->texture->Native();
    if (runs.empty() || runs.back().tex != tex) runs.push_back({tex, {}, {}});
    BareRun& run = runs.back();
    float h = q.size * 0.5f, rad = q.degrees * plat::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
    const float lx[4] = {-h, h, h, -h}, ly[4] = {-h, -h, h, h}, u[4] = {0, 1, 1, 0}, v[4] = {1, 1, 0, 0};
    SDL_Color col = plat::ToSdlColor(q.tint);
    int base = int(run.v.size());
    for (int i = 0; i < 4; ++i) {
      float wx = q.pos.x + c * lx[i] - s * ly[i], wy = q.pos.y + s * lx[i] + c * ly[i];
      run.v.push_back({{wx, float(H) - wy}, col, {u[i], v[i]}});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) run.idx.push_back(base + i);
  }
  return runs;
}

void BareFrame(SDL_Renderer* r, const std::vector<BareRun>& runs) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {}
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const BareRun& run : runs)
    SDL_RenderGeometry(r, run.tex, run.v.data(), int(run.v.size()), run.idx.data(), int(run.idx.size()));
  SDL_RenderPresent(r);
}

// Both loops in alternating slices of 20 frames (ABBA, each slice ending in a readback that waits for
// the rasteriser), so that load from elsewhere on the machine falls on both alike. Timed apart, the
// bare loop only queues work for the rasteriser threads and its figure says little.
// The counter `ratio` is engine time over bare time.
void BM_EngineOverBare(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  auto runs = BareRuns(b);
  SDL_Renderer* r = b.app.Renderer();
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, bare{};
  auto slice = [&](bool useEngine) {
    auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) {
      if (useEngine)
        b.app.Frame(1.0f / 60);
      else
        BareFrame(r, runs);
    }
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    (useEngine ? engine : bare) += Clock::now() - t0;
  };
  bool engineFirst = true;
  for ([[maybe_unused]] auto _ : state) {
    slice(engineFirst);
    slice(!engineFirst);
    engineFirst = !engineFirst;
  }
  double frames = 20.0 * double(state.iterations());
  state.counters["engine_us"] = std::chrono::duration<double, std::micro>(engine).count() / frames;
  state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / frames;
  state.counters["ratio"] = double(engine.count()) / double(bare.count());
}
BENCHMARK(BM_EngineOverBare)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
