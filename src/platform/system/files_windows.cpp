#include <windows.h>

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

}  // namespace plat
