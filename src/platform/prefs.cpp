#include "platform/prefs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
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
constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr size_t MaxFileBytes = 1 << 20;  // a real prefs file is a few hundred bytes
constexpr size_t MaxKeyLength = 64;

using Values = std::map<std::string, int, std::less<>>;

struct Store {
  std::filesystem::path path;
  std::string text;  // the file being written, kept so a save in play allocates little
  Values values;
  std::set<std::string, std::less<>> changed;  // keys set since the last save: only these are written
  bool loaded = false;
  bool dirty = false;
  bool replaceAll = false;  // DeleteAll: the next save writes memory alone
  bool memoryOnly = false;
  bool failed = false;
  bool warnedSave = false;
  int retryCalls = 0;
};

Store& S() { return Services::Active().Get<Store>(); }

// Rules are the game's, set once at start; they outlive every run's store.
std::map<std::string, PrefsRule, std::less<>>& Rules() {
  static std::map<std::string, PrefsRule, std::less<>> rules;
  return rules;
}

PrefsRule RuleFor(std::string_view key) {
  const auto& rules = Rules();
  if (auto it = rules.find(key); it != rules.end()) return it->second;
  PrefsRule best;
  size_t longest = 0;
  for (const auto& [name, rule] : rules) {
    if (!name.ends_with('*')) continue;
    std::string_view prefix(name.data(), name.size() - 1);
    if (prefix.size() >= longest && key.starts_with(prefix)) best = rule, longest = prefix.size() + 1;
  }
  return best;
}

bool InRange(std::string_view key, int value) {
  PrefsRule r = RuleFor(key);
  return value >= r.min && value <= r.max;
}

std::filesystem::path DefaultPath() {
  std::filesystem::path folder = UserDataFolder(ProgramName());
  return folder.empty() ? folder : folder / "prefs";
}

std::filesystem::path Beside(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

bool ValidKey(std::string_view key) {
  if (key.empty() || key.size() > MaxKeyLength) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
  return true;
}

struct Parsed {
  bool usable = false;  // false: not a settings file at all (no header), nothing taken from it
  Values values;
  int badLines = 0, firstBadLine = 0;
  std::vector<std::string> outOfRange;
};

// Line by line: a bad line is skipped and the rest kept. Windows line ends and a byte-order mark
// (a file opened in Notepad) are fine.
Parsed Parse(std::string_view text) {
  Parsed p;
  if (text.starts_with(Bom)) text.remove_prefix(Bom.size());
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (++number == 1) {
      if (line != Header()) return p;
      p.usable = true;
      continue;
    }
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string_view key = line.substr(0, eq), val = eq == std::string_view::npos ? "" : line.substr(eq + 1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
    if (eq == std::string_view::npos || !ValidKey(key) || val.empty() || ec != std::errc() ||
        ptr != val.data() + val.size()) {
      if (p.badLines++ == 0) p.firstBadLine = number;
      continue;
    }
    if (!InRange(key, v)) {
      p.outOfRange.emplace_back(key);
      if (auto it = p.values.find(key); it != p.values.end()) p.values.erase(it);
      continue;
    }
    p.values[std::string(key)] = v;
  }
  return p;
}

enum class FileState { Missing, Read, Failed };

// The file's bytes, or why there are none.
FileState ReadFile(const std::filesystem::path& path, std::string& text) {
  text.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ec ? FileState::Failed : FileState::Missing;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return FileState::Failed;
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return FileState::Failed;
  // One byte past the limit tells a file that is too big from one that just fits.
  text.resize(std::min<uintmax_t>(size, MaxFileBytes) + 1);
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  return FileState::Read;
}

bool Unusable(const std::string& text, const Parsed& p) { return text.size() > MaxFileBytes || !p.usable; }

void Load() {
  Store& s = S();
  s.loaded = true;
  s.values.clear();
  s.changed.clear();
  s.replaceAll = false;
  if (s.memoryOnly) return;
  if (s.path.empty()) s.path = DefaultPath();
  if (s.path.empty()) return;
  std::string text;
  FileState state = ReadFile(s.path, text);
  if (state == FileState::Missing) return;
  const std::string name = PathToUtf8(s.path);
  Parsed p = text.size() > MaxFileBytes ? Parsed{} : Parse(text);
  if (state == FileState::Failed || Unusable(text, p)) {
    Log::Warn("[Prefs] Unreadable settings file " + name + "; using defaults");
    s.dirty = state == FileState::Read;  // the next save keeps it as prefs.bad and writes a good one
    return;
  }
  if (p.badLines > 0)
    Log::Warn("[Prefs] Skipped " + std::to_string(p.badLines) + " unreadable line(s) of " + name +
              " (the first is line " + std::to_string(p.firstBadLine) + "); kept the rest");
  for (const auto& key : p.outOfRange)
    Log::Warn("[Prefs] " + key + " in " + name + " is out of range; using its default");
  s.values = std::move(p.values);
}

Store& Loaded() {
  Store& s = S();
  if (!s.loaded) Load();
  return s;
}

void AppendLine(std::string& text, const std::string& key, int value) {
  char number[16];
  auto [end, err] = std::to_chars(number, number + sizeof number, value);
  text.append(key).append("=").append(number, err == std::errc{} ? end : number).append("\n");
}

// Under the lock: the file as it is now, with this run's changes merged in, written back.
bool SaveLocked(Store& s) {
  std::error_code ec;
  const std::filesystem::path folder = s.path.parent_path();
  // Temp files left by a run killed mid-save; every writer writes them only under this lock.
  for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (IsReplaceLeftover(s.path, it->path())) std::filesystem::remove(it->path(), ec);

  std::string disk;
  FileState state = ReadFile(s.path, disk);
  if (state == FileState::Failed) return false;  // cannot tell what another run saved: write nothing
  Values merged;
  if (state == FileState::Read) {
    Parsed p = disk.size() > MaxFileBytes ? Parsed{} : Parse(disk);
    if (Unusable(disk, p)) {
      // Kept for whoever wants to look; only the latest such file.
      if (!disk.empty() && !MoveOver(s.path, Beside(s.path, ".bad"))) return false;
      if (!disk.empty())
        Log::Warn("[Prefs] Kept the unreadable settings file as " + PathToUtf8(Beside(s.path, ".bad")));
    } else if (!s.replaceAll) {
      merged = std::move(p.values);
    }
  }
  for (const auto& key : s.changed) {
    auto mine = s.values.find(key);
    if (mine == s.values.end()) continue;
    auto theirs = merged.find(key);
    if (theirs == merged.end() || RuleFor(key).merge == PrefsMerge::Latest)
      merged[key] = mine->second;
    else if (RuleFor(key).merge == PrefsMerge::Smaller)
      theirs->second = std::min(theirs->second, mine->second);
    else
      theirs->second = std::max(theirs->second, mine->second);
  }
  if (s.replaceAll)
    for (const auto& [k, v] : s.values) merged.emplace(k, v);
  std::string& text = s.text;
  text.assign(ProgramName()).append(" prefs 1");  // Header(), built in place: a save allocates nothing
  text += '\n';
  for (const auto& [k, v] : merged) AppendLine(text, k, v);
  if (!ReplaceContents(s.path, text)) return false;
  s.values = std::move(merged);  // what other runs saved shows here too
  return true;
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
  s.changed.emplace(key);
  s.dirty = true;
}

bool Prefs::HasKey(std::string_view key) { return Loaded().values.contains(key); }

void Prefs::DeleteAll() {
  Store& s = Loaded();
  s.values.clear();
  s.changed.clear();
  s.replaceAll = true;
  s.dirty = true;
}

bool Prefs::Save() {
  Store& s = Loaded();
  if (s.memoryOnly) {
    s.dirty = false;
    return true;
  }
  bool ok = !s.path.empty();
  if (ok) {
    std::error_code ec;
    std::filesystem::create_directories(s.path.parent_path(), ec);  // the folder may not exist yet
    FileLock lock(Beside(s.path, ".lock"));
    ok = lock.Held() && SaveLocked(s);
  }
  s.retryCalls = 0;
  s.failed = !ok;
  if (!ok) {
    if (!s.warnedSave) Log::Warn("[Prefs] Cannot save settings to " + PathToUtf8(s.path) + "; progress kept in memory");
    s.warnedSave = true;
    return false;
  }
  Host::Persist();
  s.dirty = false;
  s.replaceAll = false;
  s.changed.clear();
  return true;
}

bool Prefs::SaveIfDirty() { return Loaded().dirty ? Save() : true; }

void Prefs::RetryFailedSave(int every) {
  Store& s = S();
  if (!s.failed || ++s.retryCalls < std::max(1, every)) return;
  Save();
}

bool Prefs::SaveFailed() { return S().failed; }

void Prefs::SetPath(const std::filesystem::path& file) {
  Store& s = S();
  s.path = file;
  s.memoryOnly = false;
  s.warnedSave = false;
  s.failed = false;
  s.dirty = false;
  Load();
}

std::filesystem::path Prefs::Path() { return Loaded().path; }

void Prefs::Reload() {
  S().dirty = false;
  S().warnedSave = false;
  S().failed = false;
  Load();
}

void Prefs::KeepInMemory() {
  Store& s = S();
  s.path.clear();
  s.memoryOnly = true;
  s.dirty = false;
  s.failed = false;
  Load();
}

void Prefs::SetRule(std::string_view key, PrefsRule rule) {
  Rules()[std::string(key)] = rule;
  // A value read before its rule was known is checked now.
  Store& s = S();
  if (!s.loaded) return;
  for (auto it = s.values.begin(); it != s.values.end();) {
    if (InRange(it->first, it->second)) {
      ++it;
      continue;
    }
    Log::Warn("[Prefs] " + it->first + " is out of range; using its default");
    it = s.values.erase(it);
  }
}

void Prefs::ClearRules() { Rules().clear(); }

void Prefs::ForEachSaved(const std::function<void(std::string_view, int, const PrefsRule&)>& visit) {
  const Store& s = S();
  for (const auto& [key, value] : s.values)
    if (s.replaceAll || s.changed.contains(key)) visit(key, value, RuleFor(key));
}

bool Prefs::SavesAll() { return S().replaceAll; }

}  // namespace plat
