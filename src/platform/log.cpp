#include "platform/log.h"

#include <cstdio>

namespace plat {
namespace {
LogCapture* g_capture = nullptr;
bool g_quiet = false;
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  if (g_capture) g_capture->Record(message);
  if (g_quiet) return;
  const char* tag = level == LogLevel::Info ? "[info] " : "[warn] ";
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warn(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() : _previous(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = _previous; }

int LogCapture::Count(std::string_view sub) const {
  int n = 0;
  for (const auto& l : _lines)
    if (l.find(sub) != std::string::npos) ++n;
  return n;
}

}  // namespace plat
