// The application: SDL, the window and renderer, the scene, and the frame loop.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace plat {

struct AppConfig {
  std::string title = "app";
  int width = 1280, height = 720;
  bool hidden = false;  // tests: no visible window
  bool vsync = true;
  bool rememberWindow = false;      // the player's window: restore and store its size and fullscreen in the prefs
  int minWidth = 0, minHeight = 0;  // the smallest window the player may make (0: no limit)
};

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// A remembered size made safe: nonsense falls back to 1280x720, then it shrinks to fit the display
// (a bound <= 0 means the display size is unknown).
WindowSize FitWindowSize(int w, int h, int maxW, int maxH);

class App {
 public:
  App();
  ~App();
  static App* Instance();

  // SDL, window and renderer. False (with one line in the log, and the reason in InitError) when
  // there is no renderer at all.
  bool Init(const AppConfig& config, std::vector<std::string> args = {});
  const std::string& InitError() const { return _initError; }
  // The output height Init will most likely give this window, known before there is one (so
  // pictures can be decoded at the right detail meanwhile): its asked or remembered height at one
  // pixel per point; 0 when that cannot be told (full screen, a page).
  static int ExpectedOutputHeight(const AppConfig& config);
  int Run();                                        // frames until Quit; returns the exit code
  void Frame(float realSeconds, bool draw = true);  // one whole frame with this much real time
  void Quit(int code = 0);

  Scene& GetScene() { return *_scene; }
  Services& GetServices() { return *_services; }
  // Tests: a fresh, empty scene with fresh services (input, clocks, random source, settings), as
  // a new run would have; the settings of the old run are saved first.
  void ResetScene();
  SDL_Window* Window() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  int OutputWidth() const { return _outW; }  // drawable size in pixels (high-DPI aware)
  int OutputHeight() const { return _outH; }
  // Whether the last frame was drawn and presented: one that repeats the frame shown before
  // (same draw calls, nothing uploaded, nobody reading it back) is skipped, up to a second.
  bool FrameShown() const { return _frameShown; }
  void SetWindowSize(int w, int h);          // logical window size; output size follows
  int WindowWidth() const { return _winW; }  // logical window size (layout units of the OS)
  int WindowHeight() const { return _winH; }
  float PixelRatio() const;  // output pixels per logical window unit (2 on a 2x screen)
  // Output pixels per inch of the window's display as SDL reports it; 0 when unknown or implausible.
  float DisplayDpi() const;
  const std::vector<std::string>& Args() const { return _args; }
  std::string RendererName() const;                      // the SDL renderer in use, "none" before Init
  bool SetWindowIcon(const std::filesystem::path& png);  // false when the file cannot be decoded
  struct Icon {
    std::vector<Rgba8> pixels;  // top row first; empty when it could not be decoded
    int w = 0, h = 0;
  };

  void SetTargetFrameRate(int fps) { _targetFps = fps; }
  void SetVSync(bool on);
  void SetFullscreen(bool on);  // desktop fullscreen on the window's own display
  bool IsFullscreen() const;
  void SetCursorAutoHide(bool on);  // hide the pointer after a second without mouse movement
  static constexpr float CursorHideSeconds = 1.0f;
  // The world waits for start-up work left for later (plat::Later), then comes up from black.
  static constexpr float WorldRevealSeconds = 0.5f;
  static constexpr double LaterSecondsPerFrame = 0.008;  // that work's share of each frame after the first
  float WorldShown() const { return _worldShown; }       // 0 hidden .. 1 drawn as it is

  using DrawPass = std::function<void(SDL_Renderer*, int w, int h)>;
  int AddDrawPass(int order, DrawPass pass);  // drawn in ascending order; returns an id
  void RemoveDrawPass(int id);
  using EventHandler = std::function<void(const SDL_Event&)>;
  int AddEventHandler(EventHandler handler);
  void RemoveEventHandler(int id);

 private:
  bool ApplyIcon(Icon icon);  // false when it holds no pixels
  bool Failed();              // logs InitError; false
  void PollEvents();
  void Draw();
  void DrawWorld(SDL_Renderer* r, int w, int h) const;
  bool FrameNeedsShowing(float realSeconds);
  void RefreshOutputSize();
  bool HandleWindowKey(const SDL_Event& e);  // F11 and Alt+Enter; true when the event is used up
  void RememberSize(const SDL_Event& e);
  void ApplyCursor();

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<Services> _services;  // before the scene: made first, gone last
  std::unique_ptr<Scene> _scene;
  std::vector<std::string> _args;
  std::string _initError;
  struct Pass {
    int id, order;
    DrawPass fn;
  };
  std::vector<Pass> _passes;
  struct Handler {
    int id;
    EventHandler fn;
  };
  std::vector<Handler> _handlers;
  int _nextId = 1;
  int _outW = 0, _outH = 0;
  int _winW = 0, _winH = 0;
  mutable float _dpi = -1;  // -1: ask SDL again (the window may have changed display)
  int _targetFps = 60;
  bool _quit = false;
  int _exitCode = 0;
  bool _sdlUp = false;
  bool _rememberWindow = false;
  int _swallowKeyUp = -1;  // the scancode of a window key whose release is ours too
  bool _cursorAutoHide = false;
  bool _cursorHidden = false;
  float _stillSeconds = 0;  // real time since the mouse last moved
  float _worldShown = 1;
  // The last frame shown: a frame that repeats it is not drawn again (see FrameNeedsShowing).
  static constexpr float MaxSecondsUnshown = 1.0f;
  float _sinceShown = 0;
  size_t _shownUploads = 0;
  int _shownW = 0, _shownH = 0;
  bool _frameShown = false;
};

}  // namespace plat
