#include "platform/app.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "platform/camera.h"
#include "platform/host.h"
#include "platform/identity.h"
#include "platform/input.h"
#include "platform/later.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/frame_record.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/render/world_pass.h"
#include "platform/resources.h"
#include "platform/text/glyph_atlas.h"
#include "platform/time.h"
#include "platform/worker.h"

namespace plat {
namespace {
App* g_app = nullptr;

bool InitVideo(std::string& error) {
  constexpr Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  // Without a display SDL would fail; the offscreen driver renders with Mesa instead.
  if (!std::getenv("SDL_VIDEODRIVER") && !Host::HasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(flags) == 0) return true;
  std::string first = SDL_GetError();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(flags) == 0) return true;
  error = "cannot start SDL video: " + first;
  return false;
}

bool HeadlessVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool IsReturn(SDL_Scancode sc) { return sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER; }

// A hang-up (the terminal closed) or a polite kill ends the run through the frame loop, so that
// the settings are saved on the way out. The handler only notes the signal.
volatile std::sig_atomic_t g_stopSignal = 0;

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
void NoteStopSignal(int sig) { g_stopSignal = sig; }
#endif

void CatchStopSignals() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  struct sigaction sa {};
  sa.sa_handler = NoteStopSignal;
  sigemptyset(&sa.sa_mask);
  // Installed before SDL starts, which then leaves SIGTERM to us; from the start of the run, so
  // that no signal finds the default action that ends the game unsaved.
  for (int sig : {SIGHUP, SIGTERM}) sigaction(sig, &sa, nullptr);
#endif
}
}  // namespace

WindowSize FitWindowSize(int w, int h, int maxW, int maxH) {
  // Smaller than this shows nothing playable; larger is a damaged file.
  constexpr int MinW = 320, MinH = 180, MaxSide = 16384;
  if (w < MinW || h < MinH || w > MaxSide || h > MaxSide) w = 1280, h = 720;
  if (maxW > 0) w = std::min(w, maxW);
  if (maxH > 0) h = std::min(h, maxH);
  return {w, h};
}

namespace {
App::Icon DecodeIcon(const std::filesystem::path& png) {
  App::Icon icon;
  if (!ReadPng(png, icon.pixels, icon.w, icon.h, RowOrder::TopDown)) icon.pixels.clear();
  return icon;
}

bool Remembers(const AppConfig& config) { return config.rememberWindow && !Host::WindowIsPage(); }

// The size asked for, or the one remembered, fitted to at most maxW x maxH (0: no limit).
WindowSize AskedSize(const AppConfig& config, int maxW, int maxH) {
  if (!Remembers(config))
    return {maxW > 0 ? std::min(config.width, maxW) : config.width,
            maxH > 0 ? std::min(config.height, maxH) : config.height};
  return FitWindowSize(Prefs::GetInt("win_w", config.width), Prefs::GetInt("win_h", config.height), maxW, maxH);
}
}  // namespace

int App::ExpectedOutputHeight(const AppConfig& config) {
  if (Host::WindowIsPage() || (Remembers(config) && Prefs::GetInt("win_full", 0) == 1)) return 0;
  return AskedSize(config, 0, 0).h;
}

App::App() : _services(std::make_unique<Services>()), _scene(std::make_unique<Scene>()) {
  g_app = this;
  CatchStopSignals();
}

App::~App() {
  _scene.reset();
  Prefs::SaveIfDirty();
  // Textures may outlive us (statics); they drop their renderer copies now.
  if (Texture::CurrentRenderer() == _renderer) Texture::DetachRenderer();
  FramePacer::Reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  _services.reset();  // its game controllers close while SDL is still up
  if (_sdlUp) SDL_Quit();
  if (g_app == this) g_app = nullptr;
}

App* App::Instance() { return g_app; }

bool App::Init(const AppConfig& config, std::vector<std::string> args) {
  _args = std::move(args);
  // The icon decodes while SDL makes the window and the renderer.
  std::future<Icon> icon;
  if (auto file = Resources::Find("Icon/" + ProgramName(), {".png"}))
    icon = RunAsync([file = *file] { return DecodeIcon(file); });
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (!InitVideo(_initError)) return Failed();
  _sdlUp = true;
  _rememberWindow = Remembers(config);
  // The window opens centred on the first display, so that is the one it must fit, whether the
  // size is remembered or asked for. Headless drivers report a made-up display; nothing is
  // clamped to that (captures come out at the size asked for).
  SDL_Rect usable{};
  if (HeadlessVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const WindowSize size = AskedSize(config, usable.w, usable.h);
  if (!_rememberWindow && !(size == WindowSize{config.width, config.height}))
    Log::Info("[App] Window " + std::to_string(config.width) + "x" + std::to_string(config.height) +
              " does not fit the display; opening it at " + std::to_string(size.w) + "x" + std::to_string(size.h));
  Uint32 wflags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // A page's renderer is always OpenGL: asked for now, the canvas is not made again (and its
  // drawing buffer sized twice more) when the renderer comes.
  if (Host::WindowIsPage()) wflags |= SDL_WINDOW_OPENGL;
  _window =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, wflags);
  if (!_window) {
    _initError = std::string("cannot open a window: ") + SDL_GetError();
    return Failed();
  }
  Uint32 vs = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | vs);
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    _initError = std::string("no usable renderer: ") + SDL_GetError();
    return Failed();
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  // After the renderer: an OpenGL renderer may remake the window, and the size hints with it. A
  // page's canvas follows the page, however small the screen.
  if (config.minWidth > 0 && config.minHeight > 0 && !Host::WindowIsPage())
    SDL_SetWindowMinimumSize(_window, config.minWidth, config.minHeight);
  Texture::AttachRenderer(_renderer);
  AddDrawPass(0, [this](SDL_Renderer* r, int w, int h) { DrawWorld(r, w, h); });
  if (icon.valid()) {
    try {
      ApplyIcon(icon.get());
    } catch (const std::exception& e) {
      Log::Warn(std::string("[App] No window icon: ") + e.what());
    }
  }
  if (_rememberWindow && Prefs::GetInt("win_full", 0) == 1) SetFullscreen(true);
  RefreshOutputSize();
  return true;
}

bool App::Failed() {
  Log::Warn("[App] " + _initError);
  return false;
}

std::string App::RendererName() const {
  SDL_RendererInfo info{};
  if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0) return "none";
  return info.name;
}

bool App::SetWindowIcon(const std::filesystem::path& png) { return ApplyIcon(DecodeIcon(png)); }

bool App::ApplyIcon(Icon icon) {
  if (!_window || icon.pixels.empty()) return false;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.w, icon.h, 32, icon.w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_SetWindowIcon(_window, surface);
  SDL_FreeSurface(surface);
  return true;
}

void App::SetVSync(bool on) {
  if (_renderer) SDL_RenderSetVSync(_renderer, on ? 1 : 0);
}

void App::SetFullscreen(bool on) {
  if (!_window || on == IsFullscreen()) return;
  // SDL's own would make the canvas alone full screen, and only at the next gesture.
  if (Host::WindowIsPage()) {
    Host::SetPageFullscreen(on);
    return;
  }
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn(std::string("[App] Cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  RefreshOutputSize();
  if (_rememberWindow) Prefs::SetInt("win_full", on ? 1 : 0);
}

bool App::IsFullscreen() const {
  if (Host::WindowIsPage()) return Host::PageIsFullscreen();
  return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN);
}

void App::SetCursorAutoHide(bool on) {
  if (on == _cursorAutoHide) return;
  _cursorAutoHide = on;
  ApplyCursor();
}

void App::ApplyCursor() {
  bool hide = _cursorAutoHide && _stillSeconds >= CursorHideSeconds;
  if (hide == _cursorHidden) return;
  _cursorHidden = hide;
  SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

bool App::HandleWindowKey(const SDL_Event& e) {
  if (e.type == SDL_KEYUP && e.key.keysym.scancode == _swallowKeyUp) {
    _swallowKeyUp = -1;
    return true;
  }
  if (e.type != SDL_KEYDOWN) return false;
  SDL_Scancode sc = e.key.keysym.scancode;
  bool toggle = sc == SDL_SCANCODE_F11 || (IsReturn(sc) && (e.key.keysym.mod & KMOD_ALT));
  if (!toggle) return false;
  // Neither press nor release reaches the game: Alt+Enter is not a confirm.
  if (!e.key.repeat) SetFullscreen(!IsFullscreen());
  _swallowKeyUp = sc;
  return true;
}

void App::RememberSize(const SDL_Event& e) {
  if (!_rememberWindow || e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
  // Only the windowed size is worth restoring; fullscreen and maximized come back by themselves.
  constexpr Uint32 notWindowed = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
  if (!_window || (SDL_GetWindowFlags(_window) & notWindowed)) return;
  Prefs::SetInt("win_w", e.window.data1);
  Prefs::SetInt("win_h", e.window.data2);
}

void App::SetWindowSize(int w, int h) {
  if (_window) SDL_SetWindowSize(_window, w, h);
  RefreshOutputSize();
}

void App::RefreshOutputSize() {
  if (_window) SDL_GetWindowSize(_window, &_winW, &_winH);
  if (!_renderer || SDL_GetRendererOutputSize(_renderer, &_outW, &_outH) != 0) _outW = _winW, _outH = _winH;
  Texture::SetOutputHeight(_outH);
}

float App::PixelRatio() const {
  if (_winW <= 0 || _outW <= 0) return 1;
  return float(_outW) / float(_winW);
}

float App::DisplayDpi() const {
  if (_dpi >= 0) return _dpi;
  _dpi = 0;
  int display = _window ? SDL_GetWindowDisplayIndex(_window) : -1;
  float diagonal = 0;
  // Headless drivers make their displays up; some monitors report nonsense sizes.
  if (display >= 0 && !HeadlessVideo() && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 &&
      diagonal >= 50 && diagonal <= 1000)
    _dpi = diagonal;
  return _dpi;
}

void App::ResetScene() {
  _scene.reset();
  Prefs::SaveIfDirty();
  _services.reset();  // first: the new one must not stack on a dead one
  _services = std::make_unique<Services>();
  _scene = std::make_unique<Scene>();
  _worldShown = 1;  // nothing waits in a fresh run
}

void App::Quit(int code) {
  // The first reason wins, except that a failure is never reported as success.
  if (!_quit || (_exitCode == 0 && code != 0)) _exitCode = code;
  _quit = true;
}

int App::AddDrawPass(int order, DrawPass pass) {
  int id = _nextId++;
  _passes.push_back({id, order, std::move(pass)});
  std::stable_sort(_passes.begin(), _passes.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
  return id;
}

void App::RemoveDrawPass(int id) {
  std::erase_if(_passes, [id](const Pass& p) { return p.id == id; });
}

int App::AddEventHandler(EventHandler handler) {
  int id = _nextId++;
  _handlers.push_back({id, std::move(handler)});
  return id;
}

void App::RemoveEventHandler(int id) {
  std::erase_if(_handlers, [id](const Handler& h) { return h.id == id; });
}

void App::PollEvents() {
  if (g_stopSignal) Quit(128 + g_stopSignal);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) Quit(0);
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) FrameRecord::Invalidate();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) FrameRecord::Invalidate();
    if (e.type == SDL_RENDER_DEVICE_RESET) Texture::ReloadAll();
    if (e.type == SDL_WINDOWEVENT) _dpi = -1;
    if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) _stillSeconds = 0;
    RememberSize(e);
    if (HandleWindowKey(e)) continue;
    Input::HandleEvent(e);
    for (size_t i = 0; i < _handlers.size(); ++i) _handlers[i].fn(e);
  }
}

void App::Draw() {
  if (!_renderer) return;
  FrameRecord::Begin(_renderer);
  FrameRecord::Viewport(_renderer, nullptr);
  // The camera's viewport clears to its colour; outside it the bars stay black.
  Camera* cam = Camera::Main();
  Rect r = cam ? cam->PixelRect(_outW, _outH) : Rect{};
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, so never negative
  auto to8 = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
  const SDL_Color clear = cam ? SDL_Color{to8(cam->clearColor.r), to8(cam->clearColor.g), to8(cam->clearColor.b), 255}
                              : SDL_Color{0, 0, 0, 255};
  bool full = cam && r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= _outW - 0.5f && r.y + r.h >= _outH - 0.5f;
  // One clear instead of clear plus a full-window fill: on a software rasteriser that is half the frame.
  FrameRecord::Clear(_renderer, full ? clear : SDL_Color{0, 0, 0, 255});
  if (cam && !full) FrameRecord::Fill(_renderer, SDL_FRect{r.x, r.y, r.w, r.h}, clear);
  for (size_t i = 0; i < _passes.size(); ++i) _passes[i].fn(_renderer, _outW, _outH);
}

// A frame is shown unless it repeats the last one exactly: same calls, same vertices, no picture
// uploaded, same output, nobody reading it back, and the last shown less than a second ago.
bool App::FrameNeedsShowing(float realSeconds) {
  const size_t uploads = Texture::Uploads();
  const bool changed = !FrameRecord::SameAsLast() || uploads != _shownUploads || _outW != _shownW || _outH != _shownH ||
                       _scene->Routines().HasEndOfFrameWaits() || _sinceShown + realSeconds >= MaxSecondsUnshown;
  _sinceShown = changed ? 0 : _sinceShown + realSeconds;
  _shownUploads = uploads;
  _shownW = _outW;
  _shownH = _outH;
  return changed;
}

// Drawn while start-up work waits, the world would fetch its pictures one by one and show them
// half made; it stays dark instead, and fades in once that work is done.
void App::DrawWorld(SDL_Renderer* r, int w, int h) const {
  if (_worldShown <= 0) return;
  WorldPass::Draw(r, w, h);
  if (_worldShown >= 1) return;
  const float u = 1 - _worldShown;
  const SDL_Color veil{0, 0, 0, Uint8(std::lround(255 * u * u))};
  const float fw = float(w), fh = float(h);
  const SDL_Vertex v[4] = {{{0, 0}, veil, {}}, {{fw, 0}, veil, {}}, {{fw, fh}, veil, {}}, {{0, fh}, veil, {}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  FrameRecord::Viewport(r, nullptr);
  FrameRecord::ClipRect(r, nullptr);
  FrameRecord::Geometry(r, nullptr, v, 4, idx, 6);
}

void App::Frame(float realSeconds, bool draw) {
  GlyphAtlas::MarkFrame();
  PollEvents();
  _stillSeconds = std::min(_stillSeconds + realSeconds, 3600.0f);
  ApplyCursor();
  RefreshOutputSize();
  Time::Advance(realSeconds);
  _scene->StartAndUpdate();
  _scene->ResumeRoutines();
  if (Later::Pending())
    _worldShown = 0;
  else if (_worldShown < 1)
    _worldShown = std::min(1.0f, _worldShown + realSeconds / WorldRevealSeconds);
  bool show = false;
  if (draw && _renderer) {
    Draw();
    show = FrameNeedsShowing(realSeconds);
    if (show)
      FrameRecord::Submit();
    else
      FrameRecord::Drop();
  }
  _frameShown = show;
  _scene->ResumeEndOfFrame();
  if (show) {
    SDL_RenderPresent(_renderer);
    FramePacer::AfterPresent(_renderer);
  }
  _scene->FlushDestroyed();
  Input::EndFrame();
  Prefs::RetryFailedSave();
  Later::Step(LaterSecondsPerFrame);
}

int App::Run() {
  if (Host::TakeFrameLoop([this](float dt) { Frame(dt); })) return _exitCode;
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;
  while (!_quit) {
    Frame(dt);
    // Our own cap: vsync may be missing (offscreen, some drivers) and a game should not spin.
    if (_targetFps > 0 && Time::CaptureStep() <= 0) {
      double budget = 1.0 / _targetFps;
      double spent = double(SDL_GetPerformanceCounter() - last) / freq;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    Uint64 now = SDL_GetPerformanceCounter();
    dt = static_cast<float>(double(now - last) / freq);
    last = now;
  }
  return _exitCode;
}

}  // namespace plat
