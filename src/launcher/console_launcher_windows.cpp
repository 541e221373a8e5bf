// midnight-forage.com: the game from a command prompt. The game itself is a desktop program, so
// that a double click opens no console window; but a prompt does not wait for a desktop program
// and never sees its exit code. Typing the name without .exe runs this console program first
// (.com comes before .exe): it starts the game on this console, waits, and hands its exit code back.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t self[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
  if (n == 0 || n >= std::size(self)) return 1;
  std::wstring game(self, n);
  game.replace(game.size() - 4, 4, L".exe");  // beside it, same name
  // The arguments as typed, after our own name (which may be quoted).
  const wchar_t* rest = GetCommandLineW();
  bool quoted = false;
  for (; *rest && (quoted || (*rest != L' ' && *rest != L'\t')); ++rest)
    if (*rest == L'"') quoted = !quoted;
  std::wstring line = L"\"" + game + L"\"" + rest;
  // Our text is UTF-8: the console shows it so while the game runs, and gets its code page back.
  UINT codePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCtrlHandler(nullptr, TRUE);  // Ctrl+C is the game's to act on
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  DWORD code = 1;
  if (CreateProcessW(game.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  } else {
    DWORD written = 0;
    const char msg[] = "cannot start the game beside this launcher\r\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), msg, sizeof msg - 1, &written, nullptr);
  }
  if (codePage) SetConsoleOutputCP(codePage);
  return int(code);
}
