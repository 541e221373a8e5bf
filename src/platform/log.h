// Info and warning lines on stderr; tests can capture them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Info, Warning };

struct Log {
  static void Info(std::string_view message);  // "[info] message"
  static void Warn(std::string_view message);  // "[warn] message"
  static void Write(LogLevel level, std::string_view message);
  static void SetQuiet(bool quiet);  // stop echoing to stderr (captures still record)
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
