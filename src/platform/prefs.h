// A tiny persistent key/value store of integers. Errors are a return value plus one warning.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

struct Prefs {
  static int GetInt(std::string_view key, int defaultValue);  // stored value or the default
  static void SetInt(std::string_view key, int value);        // in memory; saved by Save or at quit
  static bool HasKey(std::string_view key);
  static void DeleteAll();
  static bool Save();         // temp file + rename; false on failure
  static bool SaveIfDirty();  // Save only when something changed
  // The file used; defaults to "prefs" in the per-user data folder. Reloads from the new path.
  static void SetPath(const std::filesystem::path& file);
  static std::filesystem::path Path();
  static void Reload();  // forget memory, read the file again
};

}  // namespace plat
