// Info and warning lines on stderr and, once opened, in a log file; tests can capture them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Info, Warning, Fatal };

struct Log {
  static void Info(std::string_view message);  // "[info] message"
  static void Warn(std::string_view message);  // "[warn] message"
  static void Write(LogLevel level, std::string_view message);
  static void SetQuiet(bool quiet);  // stop echoing to stderr (captures and the file still record)
  // Every line from now on also goes to FOLDER/log.txt, written through at once so a crash loses
  // nothing. The runs before keep theirs: log.txt becomes log.1.txt and so on, `keep` files in all.
  // False (and no file) when the folder cannot be written.
  static bool OpenFile(const std::filesystem::path& folder, int keep = 3);
  static const std::filesystem::path& FilePath();  // empty while no file is open
  // The open file's descriptor for the crash path, which may only write(2); -1 when none.
  static int FileDescriptor();
};

// While alive, records every logged line (message text only, no level prefix).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return _lines; }
  bool Contains(std::string_view sub) const { return Count(sub) > 0; }
  int Count(std::string_view sub) const;
  void Clear() { _lines.clear(); }
  void Record(std::string_view line) { _lines.emplace_back(line); }

 private:
  std::vector<std::string> _lines;
  LogCapture* _previous = nullptr;
};

}  // namespace plat
