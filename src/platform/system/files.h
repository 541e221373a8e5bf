// Files by path on every system: paths are UTF-8 inside the game, and whatever the system wants
// (wide on Windows) only here. Never build a path from a narrow string or read one back with
// path::string(): on Windows those go through the ANSI code page and lose Chinese names.
#pragma once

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
// The per-user folder for the program named `app` (SDL's pref path: %APPDATA%\app on Windows,
// $XDG_DATA_HOME/app on Linux), made if missing; empty when there is none.
std::filesystem::path UserDataFolder(const std::string& app);

}  // namespace plat
