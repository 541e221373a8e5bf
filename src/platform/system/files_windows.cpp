#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/system/files.h"

namespace plat {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wmode.c_str());
}

// A plain rename does not replace an existing file on Windows; MoveFileEx does, in one step, and
// with WRITE_THROUGH returns only once the move is on the disk.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool ReplaceContents(const std::filesystem::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
    tmp = target;
    char name[48];
    std::snprintf(name, sizeof name, ".%lu-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()), counter++);
    tmp += name;
    // CREATE_NEW fails on any existing name, a link included: nothing is written through one.
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 20)), written = 0;
    ok = WriteFile(h, bytes.data(), chunk, &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = FlushFileBuffers(h) && ok;
  ok = CloseHandle(h) && ok;
  // WRITE_THROUGH: the rename itself reaches the disk before this returns (the folder's flush).
  if (ok) ok = MoveOver(tmp, target);
  if (!ok) {
    DeleteFileW(tmp.c_str());
    return false;
  }
  return true;
}

FileLock::FileLock(const std::filesystem::path& file) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    CloseHandle(h);
    return;
  }
  _handle = reinterpret_cast<intptr_t>(h);
}

FileLock::~FileLock() {
  if (_handle == -1) return;
  HANDLE h = reinterpret_cast<HANDLE>(_handle);
  OVERLAPPED at{};
  UnlockFileEx(h, 0, 1, 0, &at);
  CloseHandle(h);
}

std::filesystem::path UserDataFolder(std::string_view program) {
  char* base = SDL_GetPrefPath("", std::string(program).c_str());
  if (!base) return {};
  std::filesystem::path p = PathFromUtf8(base);
  SDL_free(base);
  return p;
}

}  // namespace plat
