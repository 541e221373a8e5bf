// Files by path on every system: paths are UTF-8 inside the game, and whatever the system wants
// (wide on Windows) only here. Never build a path from a narrow string or read one back with
// path::string(): on Windows those go through the ANSI code page and lose Chinese names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

std::filesystem::path PathFromUtf8(std::string_view utf8);  // a UTF-8 string as a path
std::string PathToUtf8(const std::filesystem::path& path);  // the path as UTF-8, for logs and SDL
// std::fopen for a path; the file is opened by its wide name on Windows. nullptr on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);
// Puts `from` in the place of `to` in one step, replacing an existing file, and waits for it to
// reach the disk where the system can. False (and both files as they were) on failure.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes `bytes` the content of `target` in one step: written to a temp file of this process beside
// it (a fresh name, created exclusively, never through a link), flushed to the disk, renamed over
// the target, and the folder flushed. False (the target as it was, no temp file left) on failure.
bool ReplaceContents(const std::filesystem::path& target, std::string_view bytes);
// Whether a name in the target's folder is a temp file ReplaceContents makes for it (or made once).
bool IsReplaceLeftover(const std::filesystem::path& target, const std::filesystem::path& name);

// An exclusive lock between processes on a lock file (made if missing), held while this lives;
// another process asking for it waits. The system drops it when a process dies, however it dies.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return _handle != -1; }

 private:
  intptr_t _handle = -1;
};

// The per-user folder for a program's data (not made here); empty when there is none. On Linux
// the XDG rules: $XDG_DATA_HOME only when absolute, else ~/.local/share.
std::filesystem::path UserDataFolder(std::string_view program);

}  // namespace plat
