/*
 * Encodes frames to PNG in background jobs and hands back their results in frame order. Each job
 * owns its pixels while it encodes, then returns the buffer to a shared free list for the next
 * readback. The job queue belongs to the calling thread; only the free list is locked.
 */
#include "capture/movie_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/render/png_io.h"
#include "platform/system/files.h"
#include "platform/worker.h"

bool WriteFrame(const std::filesystem::path& file, const std::vector<plat::Rgba8>& pixels, int w, int h,
                std::string* error) {
  std::filesystem::path part = file;
  part += ".part";
  if (!plat::WritePng(part, pixels, w, h, error)) return false;
  if (plat::MoveOver(part, file)) return true;
  if (error) *error = plat::PathToUtf8(file) + ": " + std::strerror(errno);
  std::error_code ec;
  std::filesystem::remove(part, ec);
  return false;
}

// Jobs use the free list and its mutex through this, so they must end before the members go.
MovieWriter::~MovieWriter() { Collect(0); }

std::vector<plat::Rgba8> MovieWriter::TakeBuffer() {
  std::lock_guard<std::mutex> lock(_freeMutex);
  if (_free.empty()) return {};
  std::vector<plat::Rgba8> buffer = std::move(_free.back());
  _free.pop_back();
  return buffer;
}

void MovieWriter::Write(int index, std::filesystem::path file, std::vector<plat::Rgba8> pixels, int w, int h) {
  auto task = [this, index, file, pixels = std::move(pixels), w, h]() mutable {
    Result r{index, file, false, {}};
    try {
      r.ok = WriteFrame(file, pixels, w, h, &r.error);
    } catch (const std::exception& e) {  // a failed frame is reported like any other
      r.error = e.what();
    }
    // Locked only after encoding, so frames encode in parallel; failed frames return their buffer
    // too.
    std::lock_guard<std::mutex> lock(_freeMutex);
    _free.push_back(std::move(pixels));
    return r;
  };
  _jobs.push_back({index, std::move(file), plat::RunAsync(std::move(task))});
}

std::vector<MovieWriter::Result> MovieWriter::Collect(size_t keep) {
  std::vector<Result> done;
  while (!_jobs.empty()) {
    Job& oldest = _jobs.front();
    const bool ready = oldest.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    // With keep 2 and three unfinished jobs, this waits for the first, then stops. A finished job
    // behind an unfinished one stays queued, which preserves order.
    if (!ready && _jobs.size() <= keep) break;
    done.push_back(oldest.done.get());
    _jobs.pop_front();
  }
  return done;
}
