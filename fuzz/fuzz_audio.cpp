// Music files as they might be found in assets/: the same bytes offered once as OGG Vorbis and
// once as WAV. Loading must fail cleanly (no clip) or give a clip of finite samples in -1..1.
#include <cmath>
#include <memory>

#include "fuzz_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/log.h"

namespace {

void Check(const std::shared_ptr<plat::AudioClip>& clip) {
  if (!clip) return;
  MF_FUZZ_CHECK(clip->SampleCount() > 0);
  for (int i = 0; i < clip->SampleCount(); ++i) {
    const float s = clip->Sample(i);
    MF_FUZZ_CHECK(std::isfinite(s) && std::fabs(s) <= 1.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto ogg = [] {
    plat::Log::SetQuiet(true);
    return mf_fuzz::ScratchFile("music.ogg");
  }();
  static const auto wav = mf_fuzz::ScratchFile("music.wav");
  mf_fuzz::WriteFile(ogg, data, size);
  mf_fuzz::WriteFile(wav, data, size);
  Check(plat::AudioClip::Load(ogg));
  Check(plat::AudioClip::Load(wav));
  return 0;
}
