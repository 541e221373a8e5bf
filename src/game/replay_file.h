// A kept run on disk: a short text file that names the build and the night it came from, then
// the run frame by frame, with every number written as its exact bits and a checksum at the end.
// A run replays the same only in the build that played it, so a file of another build is refused
// like a damaged one, never run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "play/run_record.h"

struct ReplayRead {
  std::optional<RunRecord> Run;  // set when the file is whole and of this build
  std::string Error;             // otherwise, one line saying why
  bool OtherBuild = false;       // whole, but played by another build
};

struct ReplayFile {
  static constexpr size_t MaxFrames = 200000;  // about an hour at 60 frames a second
  static constexpr size_t MaxBytes = 16u << 20;

  static std::string_view BuildId();                 // this build's version, commit and system
  static std::string Sealed(std::string_view body);  // the body and its checksum line: a whole file
  static std::string Write(const RunRecord& run, std::string_view build);
  static ReplayRead Read(std::string_view text, std::string_view build);

  // The kept best run of a night at a speed, in the per-user data folder.
  static std::filesystem::path PathFor(std::string_view night, int speedPercent);
  static bool Save(const std::filesystem::path& file, const RunRecord& run);  // temp file, then renamed over
  static ReplayRead Load(const std::filesystem::path& file);
};
