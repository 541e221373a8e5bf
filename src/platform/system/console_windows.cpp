// windows.h first: shellapi.h leans on its types.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/system/console.h"

namespace plat {
namespace {
// A handle is worth keeping when it leads somewhere: a file, a pipe or a console.
bool Redirected(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

bool IsConsole(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR;
}

// The console belongs to the prompt: it gets its code page back when we leave.
UINT g_promptCodePage = 0;
void RestoreCodePage() { SetConsoleOutputCP(g_promptCodePage); }
}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return args;
  for (int i = 1; i < n; ++i) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string& a = args.emplace_back(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, a.data(), bytes, nullptr, nullptr);
  }
  LocalFree(wide);
  return args;
}

void AttachParentConsole() {
  bool out = Redirected(STD_OUTPUT_HANDLE), err = Redirected(STD_ERROR_HANDLE);
  // Handles to a console (handed down by the launcher) still need its code page set.
  bool console = IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE);
  if (out && err && !console) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;  // denied: attached
  g_promptCodePage = GetConsoleOutputCP();
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);  // our text is UTF-8
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
  // Whole writes: a character split across two reaches a UTF-8 console as two wrong ones.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 14);
}

}  // namespace plat
