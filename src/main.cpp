// Builds the one scene and runs it.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sfx.h"
#include "capture/capture_director.h"
#include "checker/daily_kitchen.h"
#include "data/game_config.h"
#include "data/levels.h"
#include "data/text.h"
#include "game/game_manager.h"
#include "game/language.h"
#include "game/launch_options.h"
#include "game/replay_file.h"
#include "game/save_rules.h"
#include "platform/app.h"
#include "platform/audio/audio_device.h"
#include "platform/host.h"
#include "platform/identity.h"
#include "platform/later.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/system/console.h"
#include "platform/system/fault.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"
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
               "  -take NAME       the take for -movie (default: title): title brief eat chase sweep escape\n"
               "                   finale controls select replay daily settings chapter2 tutorial\n"
               "  -replay FILE     play back a kept run (a .mfr file from the data folder's replays);\n"
               "                   with -movie DIR, render it to frames instead\n"
               "  -seed N          replay the chance of a run: N is the seed its log shows (0 to 4294967295);\n"
               "                   without it play draws a fresh seed and capture runs use a fixed one\n"
               "  -size WxH        open the window at this size for this run (captures too: 844x390 is a phone)\n"
               "  -lang zh|en      speak Chinese or English this run, whatever was chosen before\n"
               "  -keep-prefs      developer: let -shots and -movie read and save the player's progress and\n"
               "                   settings (by default they start from defaults and save nothing)\n"
               "  -daily-layout YYYY-MM-DD\n"
               "                   print the fingerprint of that day's daily kitchen and exit\n"
               "  --help, /?       show this help and exit\n"
               "  --version        show the version and exit\n");
}

// The language of the messages about a crash: read in the crash itself, where the run's own state
// may be half gone.
std::atomic<Lang> CrashLanguage{Lang::Zh};

// Where to look when something went wrong, for the end of every message to the player.
std::string LogHint() {
  const auto& log = plat::Log::FilePath();
  return log.empty() ? std::string() : Text::Format("system.log_hint", {plat::PathToUtf8(log)});
}

// The log in the data folder, and the player told in their language when the game cannot go on. A
// capture run leaves the player's folder alone, its log included: it prints to stderr only.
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
    const Lang lang = CrashLanguage.load();
    std::string text(Text::In(lang, "system.crash"));
    text.replace(text.find("{0}"), 3, reason);
    const auto& log = plat::Log::FilePath();
    if (!log.empty()) {
      std::string hint(Text::In(lang, "system.log_hint"));
      text += hint.replace(hint.find("{0}"), 3, plat::PathToUtf8(log));
    }
    return text;
  };
  if (const char* capture = std::getenv("MF_MESSAGE_BOX_FILE")) faults.boxCapture = plat::PathFromUtf8(capture);
  plat::ConfigureFaults(std::move(faults));
  if (files) plat::InstallCrashHandlers();
}

int Fatal(const std::string& what) {
  plat::ShowFatal(what + LogHint());
  return 1;
}

std::string_view Reinstall() {
#ifdef _WIN32
  return Text::Get("system.reinstall_zip");
#else
  return Text::Get("system.reinstall");
#endif
}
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
  // Every build must make the same kitchen of a day: this line is what they compare.
  if (launch.DailyLayout) {
    DailyDate date;
    if (!DailyDate::Parse(*launch.DailyLayout, date)) {
      std::fprintf(stderr, "midnight-forage: -daily-layout wants a date as YYYY-MM-DD, not '%s'\n",
                   launch.DailyLayout->c_str());
      return 2;
    }
    std::printf("daily %s %s\n", date.Text().c_str(), DailyKitchen::Digest(*DailyKitchen::For(date)).c_str());
    std::fflush(stdout);
    return 0;
  }
  // Until the prefs can say more, the messages follow -lang and the system.
  const bool capture = launch.Capture();
  Text::SetLanguage(PickLanguage(launch.Language, capture, std::nullopt, capture ? "" : plat::SystemLanguageTag()));
  CrashLanguage = Text::Language();
  // A replay is read whole before anything opens: a missing, damaged or foreign one is one line.
  std::optional<RunRecord> replay;
  if (launch.Replay) {
    ReplayRead read = ReplayFile::Load(plat::PathFromUtf8(*launch.Replay));
    if (!read.Run) {
      std::fprintf(stderr, "midnight-forage: %s\n", read.Error.c_str());
      return 2;
    }
    replay = std::move(read.Run);
  }
  SetUpFaultReports(!capture || launch.KeepPrefs);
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
    return Fatal(std::string(Text::Get("system.no_assets")) + std::string(Reinstall()));
  // The nights beyond the campaign, checked now so a broken file is in the log from the start.
  Levels::LoadNights(plat::Resources::Root() / "Levels");
  // Every launch plays a new game; capture runs repeat, and -seed replays a run from its log line.
  // The app first: the seed, the remembered window and everything else of this run live in its
  // services. It opens nothing until Init.
  plat::App app;
  RegisterSaveRules();
  // A capture run must not touch the player's progress or settings: it starts from defaults.
  if (capture && !launch.KeepPrefs) plat::Prefs::KeepInMemory();
  CrashLanguage = StartLanguage(launch);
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
  // while SDL starts; the music once the first frame is out. Without threads (the browser) all but
  // the font would come before the first frame: only what the start card draws is made then, the
  // rest in the frames after it while the kitchen waits in the dark.
  if (!plat::Later::Wanted()) {
    Art::Prefetch(plat::App::ExpectedOutputHeight(config));
    Art::PaintAhead();
    Sfx::PrefetchClips();
  } else {
    // Opening the sound device starts the browser's audio, which can take as long as the rest.
    plat::AudioDevice::SetAutoOpen(false);
    plat::Later::Add([] {
      plat::AudioDevice::SetAutoOpen(true);
      plat::AudioDevice::OpenForSources();
    });
  }
  Sfx::DeferMusic();
  plat::PrefetchUiFont(GameConfig::UiFont());
  if (!app.Init(config, args)) return Fatal(Text::Format("system.no_window", {app.InitError()}));
  plat::Log::Info("[App] Renderer " + app.RendererName());  // which one a player's system gave
  // Boxes in place of every word are no game.
  if (plat::UiFont(GameConfig::UiFont())->IsBuiltin())
    return Fatal(std::string(Text::Get("system.no_font")) + std::string(Reinstall()));
  auto* game = app.GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
  if (plat::Later::Wanted()) Art::DecodeLater();
  // With -movie the replay take films it (the capture director reads the file again).
  if (replay && !launch.MovieDir) game->WatchAtStart(std::move(*replay));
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
