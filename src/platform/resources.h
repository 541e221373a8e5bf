// Where the assets live, and finding a resource by its path without extension.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace plat {

struct Resources {
  // The assets folder: beside the executable, in the source tree it was built from, or installed.
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path root);  // tests
  // Before the first Root(): this folder is the only candidate (a missing one means no assets).
  static void LookOnlyIn(std::filesystem::path folder);
  // "Art/player_roach" + {".png"} -> the first existing file, if any.
  static std::optional<std::filesystem::path> Find(std::string_view path, std::initializer_list<const char*> exts);
};

}  // namespace plat
