// Builds the one scene and runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "capture/capture_director.h"
#include "data/game_config.h"
#include "data/levels.h"
#include "game/game_manager.h"
#include "game/launch_options.h"
#include "game/save_rules.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/identity.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/system/console.h"
#include "platform/system/fault.h"
#include "platform/system/files.h"
#include "platform/text/font_library.h"
#include "platform/ui/label.h"
#include "ui/screen_fit.h"
#include "visuals/art.h"

namespace {
void PrintHelp(std::FILE* to = stdout) {
  std::fprintf(to,
               "Usage: midnight-forage [options]\n"
               "\n"
               "  -touch           show the touch controls on a desktop too\n"
               "  -autoplay        skip the menus and start level 1 at once\n"
               "  -shots DIR       developer: take the screenshot tour into DIR, then quit\n"
               "  -movie DIR       developer: record a scripted movie take into DIR, then quit\n"
               "  -take NAME       the take for -movie (default: title): title, brief, eat, chase, sweep,\n"
               "                   escape, finale, controls\n"
               "                   chapter2: a night of chapter two, its burner lit\n"
               "                   tutorial: the teaching night, its prompts up\n"
               "  -seed N          replay the chance of a run: N is the seed its log shows (0 to 4294967295);\n"
               "                   without it play draws a fresh seed and capture runs use a fixed one\n"
               "  -size WxH        open the window at this size for this run (captures too: 844x390 is a phone)\n"
               "  -keep-prefs      developer: let -shots and -movie read and save the player's progress and\n"
               "                   settings (by default they start from defaults and save nothing)\n"
               "  --help, /?       show this help and exit\n"
               "  --version        show the version and exit\n");
}

// Where to look when something went wrong, for the end of every message to the player.
std::string LogHint() {
  const auto& log = plat::Log::FilePath();
  return log.empty() ? std::string() : "\n\n详细信息见日志：" + plat::PathToUtf8(log);
}

// The log in the data folder, and the player told in Chinese when the game cannot go on. A capture
// run leaves the player's folder alone, its log included: it prints to stderr only.
void SetUpFaultReports(bool logFile) {
  const bool files = plat::Host::KeepsFiles();
  if (files && logFile) {
    // The prefs' folder; made here, as the first save would make it.
    const std::filesystem::path folder = plat::UserDataFolder(GameConfig::ProgramName);
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!plat::Log::OpenFile(folder)) plat::Log::Warn("[Game] Cannot write a log in the data folder");
  }
  plat::FaultConfig faults;
  faults.boxTitle = std::string(GameConfig::GameTitle);
  faults.crashText = [](std::string_view reason) {
    return "游戏出错，已停止运行。\n原因：" + std::string(reason) + LogHint();
  };
  if (const char* capture = std::getenv("MF_MESSAGE_BOX_FILE")) faults.boxCapture = plat::PathFromUtf8(capture);
  plat::ConfigureFaults(std::move(faults));
  if (files) plat::InstallCrashHandlers();
}

int Fatal(const std::string& what) {
  plat::ShowFatal(what + LogHint());
  return 1;
}

#ifdef _WIN32
constexpr const char* Reinstall =
    "请把下载的压缩包整个解压到一个文件夹，再运行其中的 midnight-forage.exe（不要在压缩包里直接打开）。";
#else
constexpr const char* Reinstall = "游戏的安装不完整，请重新安装。";
#endif
}  // namespace

// MF_TEST_CRASH throws out of main on purpose: the terminate handler's test.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  plat::AttachParentConsole();
  plat::SetProgramName(GameConfig::ProgramName);
  std::vector<std::string> args = plat::CommandLineArguments(argc, argv);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h" || a == "/?") {
      PrintHelp();
      return 0;
    }
    if (a == "--version") {
      std::printf("midnight-forage %s\n", MF_GAME_VERSION);
      return 0;
    }
  }
  LaunchOptions launch = LaunchOptions::Parse(args);
  if (launch.Error) {
    std::fprintf(stderr, "midnight-forage: %s\n\n", launch.Error->c_str());
    PrintHelp(stderr);
    return 2;
  }
  if (launch.BadSeed) {
    std::fprintf(stderr, "midnight-forage: -seed wants a whole number from 0 to 4294967295, not '%s'\n",
                 launch.BadSeed->c_str());
    return 2;
  }
  if (launch.BadSize) {
    std::fprintf(stderr, "midnight-forage: -size wants WIDTHxHEIGHT from 64 to 16384, such as 844x390, not '%s'\n",
                 launch.BadSize->c_str());
    return 2;
  }
  SetUpFaultReports(!launch.Capture() || launch.KeepPrefs);
  // Tests: the crash paths, on purpose.
  if (const char* crash = std::getenv("MF_TEST_CRASH")) {
    if (std::strcmp(crash, "throw") == 0) throw std::runtime_error("a test of the crash report");
    if (std::strcmp(crash, "segv") == 0) {  // a real fault: Windows sends no signal for raise()
      static int* volatile nowhere = nullptr;
      *nowhere = 1;  // NOLINT(clang-analyzer-core.NullDereference): the fault the crash handler's test needs
    }
  }
  // Developers and tests: these assets and no others.
  if (const char* only = std::getenv("MF_ASSETS_DIR")) plat::Resources::LookOnlyIn(plat::PathFromUtf8(only));
  if (plat::Resources::Root().empty())
    return Fatal(std::string("找不到游戏的资源文件夹（assets），没有它无法运行。\n") + Reinstall);
  // The nights beyond the campaign, checked now so a broken file is in the log from the start.
  Levels::LoadNights(plat::Resources::Root() / "Levels");
  // Every launch plays a new game; capture runs repeat, and -seed replays a run from its log line.
  // The app first: the seed, the remembered window and everything else of this run live in its
  // services. It opens nothing until Init.
  plat::App app;
  const bool capture = launch.Capture();
  RegisterSaveRules();
  // A capture run must not touch the player's progress or settings: it starts from defaults.
  if (capture && !launch.KeepPrefs) plat::Prefs::KeepInMemory();
  const uint32_t seed = launch.Seed.value_or(capture ? CaptureDirector::CaptureSeed : plat::Random::FreshSeed());
  plat::Random::Seed(seed);
  plat::Log::Info("[Game] Seed " + std::to_string(seed));
  plat::AppConfig config;
  config.title = std::string(GameConfig::GameTitle);
  // Capture takes come out at the default size whatever the player last chose.
  config.rememberWindow = !capture;
  if (launch.Width > 0) {
    // A size asked for on the command line is a one-off: not stored, and as small as asked, so a
    // capture can take a phone's screen.
    config.width = launch.Width;
    config.height = launch.Height;
    config.rememberWindow = false;
  } else if (config.rememberWindow) {
    config.minWidth = ScreenFit::MinWindowW;
    config.minHeight = ScreenFit::MinWindowH;
  }
  // Pictures, painted sprites, sound effects and the interface font are made on worker threads
  // while SDL starts; the music once the first frame is out.
  Art::Prefetch(plat::App::ExpectedOutputHeight(config));
  Art::PaintAhead();
  Sfx::DeferMusic();
  Sfx::PrefetchClips();
  plat::PrefetchUiFont(GameConfig::UiFont());
  if (!app.Init(config, args))
    return Fatal("无法打开游戏窗口或图形渲染器（" + app.InitError() + "）。\n请更新显卡驱动后再试。");
  plat::Log::Info("[App] Renderer " + app.RendererName());  // which one a player's system gave
  // Boxes in place of every word are no game.
  if (plat::UiFont(GameConfig::UiFont())->IsBuiltin())
    return Fatal(std::string("找不到能显示中文的字体：游戏自带的字体（assets/Fonts）不见了，系统里也没有中文字体。\n") +
                 Reinstall);
  auto* game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
  // Runs with nobody at the controls are directed from a node beside the game's, started after it.
  if (CaptureDirector::Wanted(launch))
    app.GetScene().AddRoot(std::make_unique<plat::Node>("Capture"))->AddComponent<CaptureDirector>(*game, launch);
  // Developer only, for start-up timing: leave as soon as the first frame is finished and shown.
  if (std::getenv("MF_EXIT_AFTER_FIRST_FRAME")) {
    app.Frame(1.0f / 60);
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(app.Renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);  // waits for the rasteriser
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return app.Run();
}
