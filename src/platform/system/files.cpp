#include "platform/system/files.h"

#include <cctype>

namespace plat {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// ReplaceContents's names: "<target>.<process>-<n>.tmp", and the single "<target>.tmp" of old.
bool IsReplaceLeftover(const std::filesystem::path& target, const std::filesystem::path& name) {
  const std::string base = PathToUtf8(target.filename()) + ".", file = PathToUtf8(name.filename());
  if (file == base + "tmp") return true;
  if (file.size() < base.size() + 4 || !file.starts_with(base) || !file.ends_with(".tmp")) return false;
  std::string_view middle(file.data() + base.size(), file.size() - base.size() - 4);
  size_t dash = middle.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dash && !std::isdigit(static_cast<unsigned char>(middle[i]))) return false;
  return true;
}

}  // namespace plat
