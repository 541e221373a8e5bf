/*
 * Finds the assets folder once and resolves resource paths under it. The first Root() or SetRoot()
 * call runs Locate(), which takes the first candidate holding an Art folder; the answer stays in
 * the static of RootRef(). Find() then tries each extension there. LookOnlyIn() has to come before
 * that first call, since Locate() does not run again.
 */
#include "platform/resources.h"

#include <SDL.h>

#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/system/files.h"

#ifndef MF_SOURCE_ASSETS
#define MF_SOURCE_ASSETS ""
#endif
#ifndef MF_INSTALL_ASSETS
#define MF_INSTALL_ASSETS ""
#endif
#ifndef MF_ASSETS_FROM_BIN
#define MF_ASSETS_FROM_BIN ""  // the build names the installed layout
#endif

namespace plat {
namespace fs = std::filesystem;
namespace {

bool IsAssetDir(const fs::path& p) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path plain false instead of an
  // exception.
  return !p.empty() && fs::is_directory(p / "Art", ec);
}

std::optional<fs::path> g_only;

fs::path Locate() {
  std::vector<fs::path> candidates;
  if (g_only) {
    candidates = {*g_only};
  } else if (char* base = SDL_GetBasePath()) {
    fs::path b = PathFromUtf8(base);
    // SDL hands this string over to the caller, so it is freed once b is made.
    SDL_free(base);
    candidates = {b / "assets", b / ".." / "assets", b / MF_ASSETS_FROM_BIN};  // the install layout's
  }
  if (!g_only) {
    candidates.emplace_back(MF_SOURCE_ASSETS);
    candidates.emplace_back(MF_INSTALL_ASSETS);
  }
  std::string tried;
  for (const auto& c : candidates) {
    if (!IsAssetDir(c)) {
      if (!c.empty()) tried += (tried.empty() ? "" : ", ") + PathToUtf8(c.lexically_normal());
      continue;
    }
    fs::path found = fs::weakly_canonical(c);
    Log::Info("[Resources] Assets from " + PathToUtf8(found));  // which copy, when several are installed
    return found;
  }
  Log::Warn("[Resources] No assets folder found (looked in " + tried + ")");
  // The empty path makes every Find() return nothing.
  return {};
}

fs::path& RootRef() {
  static fs::path root = Locate();
  return root;
}
}  // namespace

const fs::path& Resources::Root() { return RootRef(); }
void Resources::SetRoot(fs::path root) { RootRef() = std::move(root); }
void Resources::LookOnlyIn(fs::path folder) { g_only = std::move(folder); }

std::optional<fs::path> Resources::Find(std::string_view path, std::initializer_list<const char*> exts) {
  const fs::path& root = Root();
  if (root.empty() || path.empty()) return std::nullopt;
  // Resource paths are ours, but never let one climb out of the assets folder.
  if (path.find("..") != std::string_view::npos || path.front() == '/') return std::nullopt;
  std::error_code ec;
  for (const char* ext : exts) {
    // Extensions are tried in the order given, so with {".png", ".jpg"} an existing .png wins.
    fs::path p = root / (std::string(path) + ext);
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace plat
