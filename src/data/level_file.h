// Night files: one night per file, "field = value" lines (assets/Levels/README.md). A file is
// taken whole or not at all, so a typo costs that night and never a half-built counter.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/levels.h"

struct LevelFileError {
  std::string File;
  std::string Field;
  std::string Reason;
  std::string Line() const;  // the one log line: "[Levels] FILE: FIELD: REASON"
};

struct LevelFile {
  static constexpr std::string_view Extension = ".night";

  // One night from a file's text; null, with error filled, when anything in it is wrong.
  static std::shared_ptr<LevelDef> Parse(std::string_view text, std::string_view fileName, LevelFileError& error);
  // Every night file in folder, sorted by chapter and number. A broken file, or one whose key or
  // number another night has, is left out with one warning each; errors, if given, gets them too.
  static std::vector<std::shared_ptr<LevelDef>> LoadFolder(const std::filesystem::path& folder,
                                                           std::vector<LevelFileError>* errors = nullptr);
};
