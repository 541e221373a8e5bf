// The window's size and fullscreen carry over to the next run, made safe for the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

#include "platform/app.h"
#include "platform/prefs.h"

using plat::App;
using plat::FitWindowSize;
using plat::Prefs;
using plat::WindowSize;

namespace {

TEST(WindowMemory, RememberedSizesAreMadeSafe) {
  struct Case {
    int w, h, maxW, maxH;
    WindowSize want;
    const char* what;
  };
  const Case cases[] = {
      {1600, 900, 1920, 1050, {1600, 900}, "fits"},
      {2560, 1440, 1920, 1050, {1920, 1050}, "larger than the display"},
      {1000, 1400, 1920, 1050, {1000, 1050}, "only too tall"},
      {1920, 1050, 1920, 1050, {1920, 1050}, "exactly the display"},
      {0, 720, 1920, 1050, {1280, 720}, "zero"},
      {-1280, -720, 1920, 1050, {1280, 720}, "negative"},
      {1280, 100000, 1920, 1050, {1280, 720}, "huge"},
      {2147483647, 2147483647, 1920, 1050, {1280, 720}, "int max"},
      {200, 100, 1920, 1050, {1280, 720}, "too small to play"},
      {0, 0, 1024, 600, {1024, 600}, "the fallback shrinks too"},
      {3000, 2000, 0, -1, {3000, 2000}, "display size unknown"},
  };
  for (const Case& c : cases) {
    WindowSize got = FitWindowSize(c.w, c.h, c.maxW, c.maxH);
    EXPECT_EQ(got, c.want) << c.what << ": got " << got.w << "x" << got.h;
  }
}

WindowSize SizeOf(const App& app) {
  WindowSize s;
  SDL_GetWindowSize(app.Window(), &s.w, &s.h);
  return s;
}

TEST(WindowMemory, SizeAndFullscreenComeBackNextRun) {
  auto dir = std::filesystem::temp_directory_path() / ("mf-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "prefs";
  Prefs::SetPath(file);
  Prefs::SetInt("win_w", -3);
  Prefs::SetInt("win_h", 99999);
  ASSERT_TRUE(Prefs::Save());
  plat::AppConfig cfg;
  cfg.width = 1000;
  cfg.height = 600;
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.rememberWindow = true;
  {
    App app;  // a new run: its own settings, read from the file
    Prefs::SetPath(file);
    ASSERT_TRUE(app.Init(cfg));
    EXPECT_EQ(SizeOf(app), (WindowSize{1280, 720})) << "a damaged stored size";
    app.SetWindowSize(900, 500);
    app.Frame(1.0f / 60);
    app.SetFullscreen(true);
    // Sizes reported while fullscreen are the display's, not the window's.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(app.Window());
    e.window.data1 = 1920;
    e.window.data2 = 1080;
    SDL_PushEvent(&e);
    app.Frame(1.0f / 60);
  }  // the app saves on the way out

  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("win_w", 0), 900);
  EXPECT_EQ(Prefs::GetInt("win_h", 0), 500);
  EXPECT_EQ(Prefs::GetInt("win_full", 0), 1);
  {
    App app;  // a new run: its own settings, read from the file
    Prefs::SetPath(file);
    ASSERT_TRUE(app.Init(cfg));
    EXPECT_TRUE(app.IsFullscreen());
    app.SetFullscreen(false);
    app.Frame(1.0f / 60);
    EXPECT_EQ(SizeOf(app), (WindowSize{900, 500}));
  }
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("win_full", 1), 0);

  // Without remembering (tests, capture takes) the stored size is neither used nor changed.
  cfg.rememberWindow = false;
  {
    App app;  // a new run: its own settings, read from the file
    Prefs::SetPath(file);
    ASSERT_TRUE(app.Init(cfg));
    EXPECT_EQ(SizeOf(app), (WindowSize{1000, 600}));
    EXPECT_FALSE(app.IsFullscreen());
    app.SetWindowSize(700, 400);
    app.Frame(1.0f / 60);
  }
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("win_w", 0), 900);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(WindowMemory, AWindowWithAMinimumSizeNeverShrinksBelowIt) {
  plat::AppConfig cfg;
  cfg.hidden = true;
  cfg.vsync = false;
  cfg.minWidth = 800;
  cfg.minHeight = 450;
  App app;
  ASSERT_TRUE(app.Init(cfg));
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(app.Window(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 450);
  for (WindowSize asked : {WindowSize{500, 300}, WindowSize{390, 844}, WindowSize{2000, 200}}) {
    app.SetWindowSize(asked.w, asked.h);
    app.Frame(1.0f / 60);
    EXPECT_EQ(SizeOf(app), (WindowSize{std::max(asked.w, 800), std::max(asked.h, 450)}));
    EXPECT_EQ(app.WindowWidth(), SizeOf(app).w);
    EXPECT_EQ(app.PixelRatio(), 1.0f);  // no high-density output on this driver
  }
}

}  // namespace
