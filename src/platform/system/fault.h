// When the program cannot go on: the reason goes to stderr and the log always, and to the player
// in a message box where one can be shown (a display, a video driver that is not a headless one).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

struct FaultConfig {
  std::string boxTitle = "Error";
  // The box's text for a crash, given its reason (an exception's message, a signal's name).
  std::function<std::string(std::string_view reason)> crashText = [](std::string_view r) { return std::string(r); };
  // Tests: the box's text is written to this file instead of being shown.
  std::filesystem::path boxCapture;
};

void ConfigureFaults(FaultConfig config);

// Reports a failure the program cannot go past; the caller then ends the program.
void ShowFatal(std::string_view message);

// std::set_terminate, and a last-chance handler for crashes (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL on POSIX, where only write(2) is used and no box is shown; the unhandled exception filter
// on Windows, which shows the box). Call after ConfigureFaults and Log::OpenFile.
void InstallCrashHandlers();

namespace detail {
const FaultConfig& CurrentFaultConfig();
void InstallSystemCrashHandler();  // fault_posix.cpp, fault_windows.cpp
void ResetSystemCrashHandler();    // before a deliberate abort, so it is not reported twice
}  // namespace detail

}  // namespace plat
