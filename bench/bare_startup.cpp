// The floor for start-up: the game's window and renderer made by bare SDL, one black frame
// presented, then out. Timed as a whole process beside the game (scripts/bench.sh).
// With --idle, the floor for a screen where nothing moves: a black frame presented 60 times a
// second until interrupted.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const bool showRenderer = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;  // for the bench table
  const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "bare_startup: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("暗夜觅食记", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare_startup: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (showRenderer) {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    std::printf("%s\n", name ? reinterpret_cast<const char*>(name) : "no OpenGL renderer");
    return 0;
  }
  SDL_Event e;
  for (bool quit = false; idle && !quit;) {  // paced like the game's own cap: vsync may be missing
    const Uint64 start = SDL_GetTicks64();
    while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const Uint64 spent = SDL_GetTicks64() - start;
    if (spent < 16) SDL_Delay(Uint32(16 - spent));
  }
  if (idle) return 0;
  while (SDL_PollEvent(&e)) {}
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  // As the game's MF_EXIT_AFTER_FIRST_FRAME does: wait for the rasteriser, then leave at once.
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
  std::fflush(nullptr);
  std::_Exit(0);
}
