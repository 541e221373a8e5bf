/*
 * Converts between UTF-8 strings and paths by way of char8_t, so no narrow code page takes part,
 * and asks SDL for the per-user folder, freeing SDL's string once the path is built.
 */
#include "platform/system/files.h"

#include <SDL.h>

namespace plat {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::filesystem::path UserDataFolder(const std::string& app) {
  char* base = SDL_GetPrefPath("", app.c_str());
  if (!base) return {};
  std::filesystem::path folder = PathFromUtf8(base);
  SDL_free(base);
  return folder;
}

}  // namespace plat
