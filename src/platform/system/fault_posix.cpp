#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/system/fault.h"

namespace plat {
namespace {
constexpr int Signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
#ifndef __EMSCRIPTEN__  // a page has no signals to catch (and no sigaltstack to link)
constexpr const char* Names[] = {"SIGSEGV", "SIGABRT", "SIGBUS", "SIGFPE", "SIGILL"};
// Made before any crash: a signal handler may not allocate or format.
std::string g_lines[std::size(Signals)];
int g_logFd = -1;
alignas(16) char g_altStack[64 * 1024];  // a stack overflow still gets its line

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

void OnSignal(int sig) {
  for (size_t i = 0; i < std::size(Signals); ++i) {
    if (Signals[i] != sig) continue;
    WriteAll(STDERR_FILENO, g_lines[i].data(), g_lines[i].size());
    if (g_logFd >= 0) WriteAll(g_logFd, g_lines[i].data(), g_lines[i].size());
  }
  // SA_RESETHAND put the default back: the signal ends the program as it would have.
  raise(sig);
}
#endif
}  // namespace

namespace detail {
void InstallSystemCrashHandler() {
#ifndef __EMSCRIPTEN__
  g_logFd = Log::FileDescriptor();
  for (size_t i = 0; i < std::size(Signals); ++i) {
    std::string text = CurrentFaultConfig().crashText(Names[i]);
    for (char& c : text)
      if (c == '\n') c = ' ';
    g_lines[i] = "[fatal] " + text + "\n";
  }
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : Signals) sigaction(sig, &sa, nullptr);
#endif
}

void ResetSystemCrashHandler() {
  for (int sig : Signals) signal(sig, SIG_DFL);
}
}  // namespace detail

}  // namespace plat
