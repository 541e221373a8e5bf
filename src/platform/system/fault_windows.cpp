/*
 * Writes a crash report when an unhandled exception reaches the process-wide filter.
 * InstallSystemCrashHandler builds the texts ahead of time into the globals below, and OnCrash
 * only sends them out: to standard error, to the log's file, then to a capture file or a message
 * box. The texts are fixed at installation, while the capture path is read from the configuration
 * at the crash.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/system/fault.h"
#include "platform/system/files.h"

namespace plat {
namespace {
// Made before any crash: the heap may be broken by the time the filter runs.
std::string g_line, g_boxText;
std::wstring g_title, g_text;
bool g_box = false;

std::wstring Wide(const std::string& utf8) {
  // The first call only measures. The length is passed explicitly, so no terminator is counted,
  // and empty input gives an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring w(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
  return w;
}

void WriteHandle(HANDLE h, const std::string& s) {
  DWORD written = 0;
  if (h && h != INVALID_HANDLE_VALUE) WriteFile(h, s.data(), DWORD(s.size()), &written, nullptr);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  WriteHandle(GetStdHandle(STD_ERROR_HANDLE), g_line);
  int fd = Log::FileDescriptor();
  if (fd >= 0) WriteHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), g_line);
  // A capture path takes the place of the message box, even where a box could be shown.
  const auto& capture = detail::CurrentFaultConfig().boxCapture;
  if (!capture.empty()) {
    HANDLE f = CreateFileW(capture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteHandle(f, g_boxText);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  } else if (g_box) {
    MessageBoxW(nullptr, g_text.c_str(), g_title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  return EXCEPTION_EXECUTE_HANDLER;  // ends the process with the exception's code
}
}  // namespace

namespace detail {
void InstallSystemCrashHandler() {
  const FaultConfig& config = CurrentFaultConfig();
  std::string text = config.crashText("unhandled exception (access violation or similar)");
  g_boxText = text;
  g_text = Wide(text);
  g_title = Wide(config.boxTitle);
  // The box texts were copied above and keep their line breaks; only the log version becomes a
  // single line.
  for (char& c : text)
    if (c == '\n') c = ' ';
  g_line = "[fatal] " + text + "\n";
  // These SDL drivers show no window, so a modal box could wait for a click that never comes.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  g_box = !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
  SetUnhandledExceptionFilter(OnCrash);
}

void ResetSystemCrashHandler() { SetUnhandledExceptionFilter(nullptr); }
}  // namespace detail

}  // namespace plat
