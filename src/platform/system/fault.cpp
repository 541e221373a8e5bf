#include "platform/system/fault.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/host.h"
#include "platform/log.h"
#include "platform/system/files.h"

namespace plat {
namespace {
FaultConfig g_config;

// Headless runs and tests must never wait on a box nobody can click.
bool MayShowBox() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return Host::HasDisplay();
}

[[noreturn]] void OnTerminate() {
  std::string reason = "std::terminate";
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reason = std::string("uncaught exception: ") + e.what();
    } catch (...) {
      reason = "uncaught exception of an unknown type";
    }
  }
  detail::ResetSystemCrashHandler();
  ShowFatal(g_config.crashText(reason));
#ifdef _WIN32
  std::_Exit(3);  // the C runtime's abort would show a box of its own
#else
  std::abort();
#endif
}
}  // namespace

void ConfigureFaults(FaultConfig config) { g_config = std::move(config); }
const FaultConfig& detail::CurrentFaultConfig() { return g_config; }

void ShowFatal(std::string_view message) {
  // One line in the log, however many the box has.
  std::string line(message);
  for (char& c : line)
    if (c == '\n') c = ' ';
  Log::Write(LogLevel::Fatal, line);
  std::string text(message);
  if (!g_config.boxCapture.empty()) {
    if (std::FILE* f = OpenFile(g_config.boxCapture, "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return;
  }
  if (MayShowBox()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, g_config.boxTitle.c_str(), text.c_str(), nullptr);
}

void InstallCrashHandlers() {
  std::set_terminate(OnTerminate);
  detail::InstallSystemCrashHandler();
}

}  // namespace plat
