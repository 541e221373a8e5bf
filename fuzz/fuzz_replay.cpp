// A replay file of any bytes. Reading must never crash; a run it accepts is one play could have
// been fed, and written out and read again it is the same run.
#include <string_view>

#include "fuzz_support.h"
#include "game/replay_file.h"

namespace {
void Check(std::string_view text) {
  const ReplayRead read = ReplayFile::Read(text, "fuzz");
  MF_FUZZ_CHECK(read.Run.has_value() == read.Error.empty());
  if (!read.Run) return;
  const RunRecord& run = *read.Run;
  MF_FUZZ_CHECK(!run.Frames.empty() && run.Frames.size() <= ReplayFile::MaxFrames && run.Frames.front().Chance);
  for (const RunFrame& f : run.Frames) MF_FUZZ_CHECK(f.Dt >= 0 && f.Dt <= 1.0f / 30);
  const ReplayRead again = ReplayFile::Read(ReplayFile::Write(run, "fuzz"), "fuzz");
  MF_FUZZ_CHECK(again.Run && again.Run->Frames == run.Frames && again.Run->Layout == run.Layout &&
                again.Run->Night == run.Night && again.Run->Level == run.Level && again.Run->Speed == run.Speed);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text);
  // The same bytes with a checksum that holds, so the fields behind it are fuzzed too.
  Check(ReplayFile::Sealed(text));
  return 0;
}
