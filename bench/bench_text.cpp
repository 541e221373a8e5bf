// Text cost of one in-play frame: the HUD's fifteen labels laid out and drawn (with an outline
// pass each) on a warm glyph cache, plus the heap allocations that frame makes.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/log.h"
#include "platform/text/text.h"

#include "data/game_config.h"
#include "support/alloc_counter.h"

namespace {

using namespace plat;

struct Label {
  const char* text;
  float size;
  float w, h;
  TextAlign align;
};

// The in-play bar, the hint and toast strips and the touch skill buttons.
const Label HudLabels[] = {
    {"第 1 关  台面早餐", 17, 290, 38, TextAlign::MiddleLeft},
    {"01:05", 19, 96, 38, TextAlign::MiddleCenter},
    {"饱食 42%", 11, 250, 20, TextAlign::MiddleCenter},
    {"闪现 [空格]", 10, 84, 30, TextAlign::MiddleCenter},
    {"幽灵 2.5 秒", 10, 84, 30, TextAlign::MiddleCenter},
    {"得分 1280", 18, 190, 38, TextAlign::MiddleCenter},
    {"菜单", 16, 92, 38, TextAlign::MiddleCenter},
    {"♪", 18, 30, 38, TextAlign::MiddleCenter},
    {"♫", 18, 30, 38, TextAlign::MiddleCenter},
    {"饱食已满！右下角裂开了个出口，快钻进去！", 15, 600, 38, TextAlign::MiddleCenter},
    {"幽灵诱饵已就绪", 15, 520, 40, TextAlign::MiddleCenter},
    {"3.5", 24, 88, 88, TextAlign::MiddleCenter},
    {"", 24, 88, 88, TextAlign::MiddleCenter},
    {"闪现", 13, 88, 18, TextAlign::MiddleCenter},
    {"幽灵", 13, 88, 18, TextAlign::MiddleCenter},
};

struct Hud {
  FontLibrary fonts;
  Font* font = fonts.Resolve(GameConfig::UiFont());
  std::vector<TextLayout> layouts = std::vector<TextLayout>(std::size(HudLabels));
  float scale;

  explicit Hud(float canvasScale) : scale(canvasScale) {}

  void Layout() {
    for (size_t i = 0; i < std::size(HudLabels); ++i) {
      const Label& l = HudLabels[i];
      TextStyle style{font, l.size, scale, true, l.align, true, true};
      LayoutText(l.text, style, {l.w * scale, l.h * scale}, layouts[i]);
    }
  }

  void Draw(SDL_Renderer* renderer) {
    const TextPass passes[] = {{{scale, scale}, {0, 0, 0, 0.55f}}, {{0, 0}, {0.99f, 0.85f, 0.45f, 1}}};
    for (size_t i = 0; i < layouts.size(); ++i) {
      const size_t row = i / 5, col = i % 5;
      Affine2 at{1, 0, 0, 1, float(20 + col * 250), float(20 + row * 100)};
      DrawTextLayout(renderer, layouts[i], at, passes);
    }
  }
};

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/frame"] =
      benchmark::Counter(double(mf_bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_HudLabelsLayout(benchmark::State& state) {
  Hud hud(1.5f);
  hud.Layout();  // warm the glyph cache
  long before = mf_bench::Allocations();
  for ([[maybe_unused]] auto _ : state) {
    hud.Layout();
    benchmark::DoNotOptimize(hud.layouts.data());
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_HudLabelsLayout);

// Layout and draw every iteration; the renderer's queue is flushed so its cost is included.
void RunLayoutDraw(benchmark::State& state, SDL_Renderer* renderer) {
  Hud hud(1.5f);
  hud.Layout();
  hud.Draw(renderer);
  long before = mf_bench::Allocations();
  for ([[maybe_unused]] auto _ : state) {
    hud.Layout();
    hud.Draw(renderer);
    SDL_RenderFlush(renderer);
  }
  ReportAllocations(state, before);
  hud.fonts.ReleaseTextures();
}

// Into a software renderer (what tests and headless captures can always use).
void BM_HudLabelsLayoutDrawSoftware(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  RunLayoutDraw(state, renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_HudLabelsLayoutDrawSoftware);

// Through the window's renderer (OpenGL on llvmpipe when headless).
void BM_HudLabelsLayoutDrawWindow(benchmark::State& state) {
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) state.SetLabel(info.name);
  if (renderer)
    RunLayoutDraw(state, renderer);
  else
    state.SkipWithError("no accelerated renderer");
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}
BENCHMARK(BM_HudLabelsLayoutDrawWindow);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_Init(SDL_INIT_VIDEO);
  plat::Log::SetQuiet(true);  // each run resolves the font again
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
