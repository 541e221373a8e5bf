/*
 * Opens, replaces and locks files and finds the per-user data folder on POSIX systems.
 * ReplaceContents writes a temporary file beside the target, syncs it, renames it over the target
 * and then syncs the folder, so a reader finds the old contents or the new, not a half-written
 * file. FileLock holds its lock through an open descriptor, from construction to destruction.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system/files.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace plat {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// rename(2) replaces the target atomically.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered, so each pass drops what was taken and offers the
  // rest.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The rename is on the disk only once the folder is.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceContents(const std::filesystem::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = target;
    char name[48];
    // The process id separates processes and the counter separates calls within one: "save.dat" in
    // process 321 first tries "save.dat.321-0.tmp".
    std::snprintf(name, sizeof name, ".%lu-%u.tmp", static_cast<unsigned long>(::getpid()), counter++);
    tmp += name;
    // O_EXCL refuses a name already in use; only that failure is worth another name.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // The system call stands before the && so that it still runs after an earlier failure; otherwise
  // the descriptor would leak.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

FileLock::FileLock(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
#ifndef __EMSCRIPTEN__  // one page, one process: nothing to wait for
  int r;
  while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
  if (r != 0) {
    ::close(fd);
    return;
  }
#endif
  _handle = fd;
}

FileLock::~FileLock() {
  if (_handle != -1) ::close(int(_handle));  // drops the lock
}

std::filesystem::path UserDataFolder(std::string_view program) {
#ifdef __EMSCRIPTEN__
  // The page's storage, which SDL's folder names.
  char* base = SDL_GetPrefPath("", std::string(program).c_str());
  if (!base) return {};
  std::filesystem::path p = PathFromUtf8(base);
  SDL_free(base);
  return p;
#else
  auto absolute = [](const char* v) { return v && v[0] == '/'; };
  std::filesystem::path base;
  // A relative XDG_DATA_HOME counts as unset, and a relative HOME gives way to the password
  // database.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg)) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!absolute(home))
      if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    if (!absolute(home)) return {};
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / PathFromUtf8(program);
#endif
}

}  // namespace plat
