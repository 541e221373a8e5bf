#include "platform/prefs.h"

#include <SDL.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/host.h"
#include "platform/identity.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/system/files.h"

namespace plat {
namespace {

// The file's first line: "<program> prefs 1".
std::string Header() { return ProgramName() + " prefs 1"; }
constexpr size_t MaxFileBytes = 1 << 20;  // a real prefs file is a few hundred bytes
constexpr size_t MaxKeyLength = 64;

struct Store {
  std::filesystem::path path;
  std::filesystem::path tmp;  // path + ".tmp", written first and renamed over it
  std::string text;           // the file being written, kept so a save in play allocates nothing
  std::map<std::string, int, std::less<>> values;
  bool loaded = false;
  bool dirty = false;
  bool warnedSave = false;
};

Store& S() { return Services::Active().Get<Store>(); }

std::filesystem::path DefaultPath() {
  char* base = SDL_GetPrefPath("", ProgramName().c_str());
  if (!base) return {};
  std::filesystem::path p = PathFromUtf8(base) / "prefs";
  SDL_free(base);
  return p;
}

bool ValidKey(std::string_view key) {
  if (key.empty() || key.size() > MaxKeyLength) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
  return true;
}

// Parses the whole file or nothing: a damaged file must not half-apply.
bool Parse(const std::string& text, std::map<std::string, int, std::less<>>& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != Header()) return false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string_view key(line.data(), eq), val(line.data() + eq + 1, line.size() - eq - 1);
    if (!ValidKey(key)) return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
    if (ec != std::errc() || ptr != val.data() + val.size()) return false;
    out[std::string(key)] = v;
  }
  return true;
}

void Load() {
  Store& s = S();
  s.loaded = true;
  s.values.clear();
  if (s.path.empty()) s.path = DefaultPath();
  s.tmp = s.path;
  s.tmp += ".tmp";
  std::error_code ec;
  if (s.path.empty() || !std::filesystem::exists(s.path, ec)) return;
  auto size = std::filesystem::file_size(s.path, ec);
  std::string text;
  if (!ec && size <= MaxFileBytes) {
    if (std::FILE* f = OpenFile(s.path, "rb")) {
      text.resize(size);
      text.resize(std::fread(text.data(), 1, text.size(), f));
      std::fclose(f);
    }
  }
  std::map<std::string, int, std::less<>> parsed;
  if (ec || size > MaxFileBytes || !Parse(text, parsed)) {
    Log::Warn("[Prefs] Unreadable settings file " + PathToUtf8(s.path) + "; using defaults");
    s.dirty = true;  // replace the damaged file at the next save
    return;
  }
  s.values = std::move(parsed);
}

Store& Loaded() {
  Store& s = S();
  if (!s.loaded) Load();
  return s;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  return it == v.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  if (!ValidKey(key)) return;
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == value) return;
  s.values[std::string(key)] = value;
  s.dirty = true;
}

bool Prefs::HasKey(std::string_view key) { return Loaded().values.contains(key); }

void Prefs::DeleteAll() {
  Store& s = Loaded();
  s.values.clear();
  s.dirty = true;
}

bool Prefs::Save() {
  Store& s = Loaded();
  if (s.path.empty()) return false;
  std::string& text = s.text;
  text.assign(ProgramName()).append(" prefs 1");  // Header(), built in place: a save allocates nothing
  text += '\n';
  for (const auto& [k, v] : s.values) {
    char number[16];
    auto [end, err] = std::to_chars(number, number + sizeof number, v);
    text.append(k).append("=").append(number, err == std::errc{} ? end : number).append("\n");
  }
  std::error_code ec;
  const std::filesystem::path& tmp = s.tmp;
  std::FILE* f = OpenFile(tmp, "wb");
  if (!f) {  // the folder may not exist yet
    std::filesystem::create_directories(s.path.parent_path(), ec);
    f = OpenFile(tmp, "wb");
  }
  bool ok = false;
  if (f) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
  }
  // The replace is the commit point: the old file stays whole until it succeeds.
  if (ok) ok = MoveOver(tmp, s.path);
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    if (!s.warnedSave) Log::Warn("[Prefs] Cannot save settings to " + PathToUtf8(s.path) + "; progress kept in memory");
    s.warnedSave = true;
    return false;
  }
  s.dirty = false;
  Host::Persist();
  return true;
}

bool Prefs::SaveIfDirty() { return Loaded().dirty ? Save() : true; }

void Prefs::SetPath(const std::filesystem::path& file) {
  Store& s = S();
  s.path = file;
  s.warnedSave = false;
  s.dirty = false;
  Load();
}

std::filesystem::path Prefs::Path() { return Loaded().path; }

void Prefs::Reload() {
  S().dirty = false;
  S().warnedSave = false;
  Load();
}

}  // namespace plat
