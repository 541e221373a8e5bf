// Shared by the fuzz targets: the readers under test take file paths, so each input is written to
// a scratch file first (in memory where the system has a tmpfs), and a failed check aborts loudly.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mf_fuzz {

// One scratch file per process and name, removed at exit.
inline std::filesystem::path ScratchFile(const std::string& name) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = tmp && *tmp                    ? fs::path(tmp)
                 : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                : fs::temp_directory_path();
  dir /= "mf-fuzz-" + std::to_string(::getpid());
  fs::create_directories(dir);
  static struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      if (!dir.empty()) fs::remove_all(dir, ec);
    }
  } cleanup;
  cleanup.dir = dir;
  return dir / name;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// Like assert, but kept in release builds and reported with the failed condition.
#define MF_FUZZ_CHECK(cond)                                                         \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace mf_fuzz
