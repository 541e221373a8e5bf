// Start-up synthesis of the whole clip table, and the mixer's cost per second of output.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/sfx.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/scene.h"

namespace {

void BM_BuildClips(benchmark::State& state) {
  int64_t samples = 0;
  for ([[maybe_unused]] auto _ : state) {
    Sfx sfx;
    sfx.BuildClips();
    samples = 0;
    for (const char* key : {"coin", "error", "powerup", "confirm", "jump", "gulp", "explosion", "punch", "step",
                            "sweep", "victory", "defeat", "levelup"})
      samples += sfx.Clip(key)->SampleCount();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = double(samples);
  state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_BuildClips)->Unit(benchmark::kMillisecond);

// One second of output in device-sized blocks with `voices` looping sources sounding throughout.
// Arg 1 = unit pitch (the plain copy), 0 = jittered pitches as the game plays its effects.
void BM_MixOneSecond(benchmark::State& state) {
  const int voices = int(state.range(0));
  const bool unitPitch = state.range(1) != 0;
  plat::AudioDevice::SetAutoOpen(false);
  plat::AudioDevice::Close();
  plat::Scene scene;
  plat::Node* node = plat::NewNode("speakers");
  std::vector<float> wave(2 * plat::Mixer::Rate);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = float(int(i % 200) - 100) / 400.0f;
  auto clip = plat::AudioClip::Create("bench", std::move(wave));
  for (int v = 0; v < voices; ++v) {
    auto* src = node->AddComponent<plat::AudioSource>();
    src->SetVolume(0.5f);
    src->SetPitch(unitPitch ? 1.0f : 0.95f + 0.1f * float(v) / float(voices));
    src->SetClip(clip);
    src->SetLoop(true);
    src->Play();
  }
  constexpr int Block = 1024;
  std::vector<float> out(Block);
  for ([[maybe_unused]] auto _ : state) {
    for (int done = 0; done < plat::Mixer::Rate; done += Block) {
      plat::Mixer::Get().Render(out.data(), Block);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["voices"] = plat::Mixer::Get().ActiveVoices();
  scene.Clear();
}
BENCHMARK(BM_MixOneSecond)->Args({16, 0})->Args({16, 1})->Args({32, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
