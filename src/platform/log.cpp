/*
 * Turns each message into one tagged line and sends it to up to three places: the innermost
 * capture, the open log file and stderr. Info and Warn both go through Write, which reads the
 * shared state below. OpenFile shifts older logs up by one number before it starts a new log.txt,
 * and FilePath and FileDescriptor then report on that file.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <system_error>

#include "platform/system/files.h"

namespace plat {
namespace fs = std::filesystem;
namespace {
LogCapture* g_capture = nullptr;
bool g_quiet = false;
std::FILE* g_file = nullptr;
fs::path g_filePath;
std::mutex g_fileMutex;  // workers log too

const char* Tag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warn] ";
    case LogLevel::Fatal: return "[fatal] ";
  }
  return "";
}

fs::path Numbered(const fs::path& folder, int n) {
  return folder / (n == 0 ? std::string("log.txt") : "log." + std::to_string(n) + ".txt");
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  if (g_capture) g_capture->Record(message);
  std::string line = Tag(level);
  line.append(message).push_back('\n');
  if (g_file) {
    std::lock_guard lock(g_fileMutex);
    std::fwrite(line.data(), 1, line.size(), g_file);
  }
  if (!g_quiet) std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warn(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

bool Log::OpenFile(const fs::path& folder, int keep) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  // Oldest first, so that each rename lands on a free name.
  fs::remove(Numbered(folder, keep - 1), ec);
  // With keep at 3, log.2.txt is removed above, then log.1.txt becomes log.2.txt and log.txt
  // becomes log.1.txt. Errors are ignored because early runs have fewer files to move.
  for (int n = keep - 2; n >= 0; --n) fs::rename(Numbered(folder, n), Numbered(folder, n + 1), ec);
  std::FILE* f = plat::OpenFile(Numbered(folder, 0), "wb");
  if (!f) return false;
  std::setvbuf(f, nullptr, _IONBF, 0);  // each line reaches the system as it is written
  std::lock_guard lock(g_fileMutex);
  if (g_file) std::fclose(g_file);
  g_file = f;
  g_filePath = Numbered(folder, 0);
  return true;
}

const fs::path& Log::FilePath() { return g_filePath; }

int Log::FileDescriptor() {
#ifdef _WIN32
  return g_file ? _fileno(g_file) : -1;
#else
  return g_file ? fileno(g_file) : -1;
#endif
}

// Captures nest as a stack: a new one takes over the recording and its destructor hands it back to
// the one before, so they must be destroyed in reverse order of creation.
LogCapture::LogCapture() : _previous(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = _previous; }

int LogCapture::Count(std::string_view sub) const {
  int n = 0;
  for (const auto& l : _lines)
    if (l.find(sub) != std::string::npos) ++n;
  return n;
}

}  // namespace plat
