// A tiny persistent key/value store of integers. Errors are a return value plus one warning.
//
// Several runs of the game may share one file. A save locks it, reads what it holds now and
// writes back only the keys this run changed, each merged by its key's rule, so that neither run
// undoes the other's progress.
#pragma once

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// How a key this run changed meets the value another run saved meanwhile.
enum class PrefsMerge {
  Latest,   // this run's value wins (settings)
  Larger,   // the larger value wins (progress, records)
  Smaller,  // the smaller value wins (records where less is better: a best time)
};

struct PrefsRule {
  PrefsMerge merge = PrefsMerge::Latest;
  int min = INT_MIN, max = INT_MAX;  // a stored value outside reads as missing, with one warning
};

struct Prefs {
  static int GetInt(std::string_view key, int defaultValue);  // stored value or the default
  static void SetInt(std::string_view key, int value);        // in memory; saved by Save or at quit
  static bool HasKey(std::string_view key);
  static void DeleteAll();    // the next save writes only what is set after this
  static bool Save();         // lock, merge, temp file + rename; false on failure
  static bool SaveIfDirty();  // Save only when something changed
  // A failed save tried again: call at moments when a short pause does not matter. Only every
  // `every`th call after a failure does any work.
  static void RetryFailedSave(int every = 600);
  static bool SaveFailed();  // the last save failed and nothing has saved since
  // The file used; defaults to "prefs" in the per-user data folder. Reloads from the new path.
  static void SetPath(const std::filesystem::path& file);
  static std::filesystem::path Path();  // empty while kept in memory only
  static void Reload();                 // forget memory, read the file again
  // No file from now on: everything starts from defaults and stays in memory (capture runs).
  static void KeepInMemory();
  // The rule of a key, or of every key starting with `key` when it ends in '*'; the longest match
  // wins. Unknown keys are Latest with no range. Rules outlive SetPath and Reload.
  static void SetRule(std::string_view key, PrefsRule rule);
  static void ClearRules();
  // During Host::Persist: what the save writes from this run, each key with its value and rule, for
  // a host that keeps its own copy and merges into it too. Every key after DeleteAll (SavesAll).
  static void ForEachSaved(const std::function<void(std::string_view key, int value, const PrefsRule& rule)>& visit);
  static bool SavesAll();
};

}  // namespace plat
