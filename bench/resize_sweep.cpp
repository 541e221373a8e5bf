// Memory across a window dragged bigger: the start screen drawn at 41 sizes from 1280x720 to
// 1920x1080, a few frames each; prints resident memory before and after the sweep, in KiB.
// With --bare, the same window and renderer made by bare SDL, cleared and presented at each size;
// with --at-last, the game started at the last size and drawn as many frames without resizing.
// Timed and read by scripts/bench.sh, headless.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "game/game_manager.h"
#include "platform/app.h"
#include "visuals/art.h"

namespace {

constexpr int Steps = 40;  // 41 sizes
constexpr int FramesPerSize = 3;

long ResidentKib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * long(sysconf(_SC_PAGESIZE) / 1024);
}

void SizeAt(int step, int& w, int& h) {
  w = 1280 + (1920 - 1280) * step / Steps;
  h = 720 + (1080 - 720) * step / Steps;
}

int Bare() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) return 1;
  long before = 0;
  for (int step = 0; step <= Steps; ++step) {
    int w = 0, h = 0;
    SizeAt(step, w, h);
    SDL_SetWindowSize(window, w, h);
    for (int f = 0; f < FramesPerSize; ++f) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {}
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
    if (step == 0) before = ResidentKib();
  }
  std::printf("%ld %ld\n", before, ResidentKib());
  return 0;
}

int Game(bool atLast) {
  plat::AppConfig config;
  config.hidden = true;
  config.vsync = false;
  config.rememberWindow = false;
  if (atLast) SizeAt(Steps, config.width, config.height);
  Art::Prefetch(plat::App::ExpectedOutputHeight(config));
  plat::App app;
  if (!app.Init(config)) return 1;
  app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
  long before = 0;
  for (int step = 0; step <= Steps; ++step) {
    int w = 0, h = 0;
    SizeAt(atLast ? Steps : step, w, h);
    app.SetWindowSize(w, h);
    for (int f = 0; f < FramesPerSize; ++f) app.Frame(1.0f / 60);
    if (step == 0) before = ResidentKib();
  }
  std::printf("%ld %ld\n", before, ResidentKib());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare();
  return Game(argc > 1 && std::strcmp(argv[1], "--at-last") == 0);
}
