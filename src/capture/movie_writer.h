// Encodes and writes movie frames on worker threads, a few at once, while the game draws the next.
#pragma once

#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/texture.h"

// Writes one frame file: encoded beside its name, then moved over it, so whatever held the name
// before (an old frame, a stale link) is replaced rather than written through. False with the
// reason in `error`.
bool WriteFrame(const std::filesystem::path& file, const std::vector<plat::Rgba8>& pixels, int w, int h,
                std::string* error);

class MovieWriter {
 public:
  struct Result {
    int index = 0;  // the frame number it was written under
    std::filesystem::path file;
    bool ok = false;
    std::string error;  // why it was not written
  };

  ~MovieWriter();                         // waits for every frame still being written
  std::vector<plat::Rgba8> TakeBuffer();  // a buffer to read the next frame into
  void Write(int index, std::filesystem::path file, std::vector<plat::Rgba8> pixels, int w, int h);
  size_t InFlight() const { return _jobs.size(); }
  // Finished frames, oldest first; waits for the oldest while more than `keep` are still being written.
  std::vector<Result> Collect(size_t keep);

 private:
  struct Job {
    int index;
    std::filesystem::path file;
    std::future<Result> done;
  };
  std::deque<Job> _jobs;
  std::mutex _freeMutex;
  std::vector<std::vector<plat::Rgba8>> _free;  // buffers whose frames are written
};
