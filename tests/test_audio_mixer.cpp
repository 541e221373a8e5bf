// The engine's mixer and audio sources, heard through the device-less render; the SDL device under
// the dummy driver and with no usable driver; clip loading from WAV and OGG files.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace fs = std::filesystem;
using plat::AudioClip;
using plat::AudioDevice;
using plat::AudioSource;
using plat::Mixer;

namespace {

// The buffer starts at 123, so a frame the mixer leaves unwritten fails a comparison with silence
// instead of passing by luck. Each call moves the voices on, so consecutive calls hear consecutive
// stretches of sound.
std::vector<float> Render(int frames) {
  std::vector<float> out(static_cast<size_t>(frames), 123.0f);
  Mixer::Get().Render(out.data(), frames);
  return out;
}

std::shared_ptr<AudioClip> MakeClip(std::vector<float> samples, std::string name = "test") {
  return AudioClip::Create(std::move(name), std::move(samples));
}

// A ramp with a sign change in it, so that scaling or reordering shows.
std::vector<float> Ramp(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  // The first third lies below zero. For n = 8, third is 2 and the samples run from -0.2 through 0
  // at index 2 up to 0.5. The ramp stays under 0.54 in size, so even 1.5 copies summed remain
  // within -1..1.
  const int third = n / 3;
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 0.8f * float(i - third) / float(n);
  return v;
}

// Drives the process-wide mixer by hand: a test adds sources to one node, starts sounds and pulls
// exact frame counts through Render. Because the mixer outlives each test, every voice has to be
// gone before the next one starts.
class MixerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The device must stay closed in these tests: while it pulls the mixer, a manual render
    // returns only silence.
    AudioDevice::SetAutoOpen(false);
    AudioDevice::Close();
  }
  void SetUp() override {
    ASSERT_FALSE(AudioDevice::IsOpen());
    // Tests compare absolute voice counts and exact sums, so a leftover voice would make an
    // unrelated test fail. Checking here puts the blame on the test before.
    ASSERT_EQ(Mixer::Get().ActiveVoices(), 0) << "a previous test left voices behind";
    _node = plat::NewNode("speaker");
  }
  AudioSource* AddSource(float volume = 1.0f) {
    auto* s = _node->AddComponent<AudioSource>();
    s->SetVolume(volume);
    return s;
  }
  // Some tests end with a source still sounding, such as the looping one. Clearing the scene has
  // to release those voices, or the next SetUp fails.
  void TearDown() override { _scene.Clear(); }

  plat::Scene _scene;
  plat::Node* _node = nullptr;
};

// The gain of a one-shot is the source volume times the scale given to the call, here 0.5 * 0.8 =
// 0.4.
TEST_F(MixerTest, OneShotAtUnitPitchPlaysItsSamplesTimesVolume) {
  AudioSource* src = AddSource(0.5f);
  auto clip = MakeClip(Ramp(3000));
  src->PlayOneShot(clip, 0.8f);
  // Blocks of odd sizes, as a device would ask for them.
  std::vector<float> heard;
  // The blocks add up to 3536 frames. The last one starts at frame 1536 and runs over the clip's
  // end at 3000, so it also checks that the rest of a block is filled with silence.
  for (int block : {1, 511, 1024, 2000}) {
    auto part = Render(block);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  ASSERT_EQ(heard.size(), 3536u);
  for (size_t i = 0; i < 3000; ++i) ASSERT_FLOAT_EQ(heard[i], clip->Samples()[i] * 0.5f * 0.8f) << i;
  for (size_t i = 3000; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 0);
  EXPECT_FALSE(src->IsPlaying()) << "one-shots are not the source's own clip";
}

TEST_F(MixerTest, OverlappingOneShotsAndSourcesSum) {
  AudioSource* a = AddSource(1.0f);
  AudioSource* b = AddSource(0.25f);
  auto first = MakeClip(Ramp(400));
  auto second = MakeClip(std::vector<float>(300, 0.5f));
  a->PlayOneShot(first);
  a->PlayOneShot(first, 0.5f);  // the same clip twice on one source
  // The second source starts 100 frames late, on a block boundary. In the tail both clips
  // therefore end together at frame 300: the first has 400 - 100 samples left and the second is
  // 300 long. The last 200 frames must be silent.
  auto head = Render(100);
  b->PlayOneShot(second);
  auto tail = Render(500);
  for (size_t i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(head[i], first->Samples()[i] * 1.5f) << i;
  for (size_t i = 0; i < 500; ++i) {
    float expected = 0;
    if (i + 100 < 400) expected += first->Samples()[i + 100] * 1.5f;
    if (i < 300) expected += 0.5f * 0.25f;
    ASSERT_NEAR(tail[i], expected, 1e-6f) << i;
  }
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 0);
}

TEST_F(MixerTest, PitchResamplesWithLinearInterpolation) {
  struct Case {
    float pitch;
    std::vector<float> expected;
  };
  // Output frame i reads position i * pitch and blends the two samples around it. At pitch 0.25,
  // frame 5 sits at 1.25, so it is three quarters of 1 plus one quarter of 0, which gives 0.75.
  const std::vector<float> wave{0, 1, 0, -1};
  const Case cases[] = {
      // Half speed: every other output falls between two samples; the last leans toward silence.
      {0.5f, {0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0, 0}},
      {2.0f, {0, 0, 0, 0}},
      {1.5f, {0, 0.5f, -1, 0}},  // positions 0, 1.5, 3, then past the end
      {0.25f, {0, 0.25f, 0.5f, 0.75f, 1, 0.75f}},
  };
  for (const Case& c : cases) {
    AudioSource* src = AddSource();
    src->SetPitch(c.pitch);
    src->PlayOneShot(MakeClip(wave));
    auto out = Render(static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "pitch " << c.pitch << " frame " << i;
    // At pitch 0.25 only 6 of the clip's 16 output frames have been heard, so the voice would run
    // on into whatever is rendered next. The extra frame after Stop is not compared with anything.
    src->Stop();
    Render(1);
  }
  // Double speed over a longer clip reads every second sample and ends in half the time.
  AudioSource* fast = AddSource();
  fast->SetPitch(2.0f);
  auto ramp = MakeClip(Ramp(1000));
  fast->PlayOneShot(ramp);
  auto out = Render(600);
  for (size_t i = 0; i < 500; ++i) ASSERT_NEAR(out[i], ramp->Samples()[2 * i], 1e-6f) << i;
  for (size_t i = 500; i < 600; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(MixerTest, OwnClipLoopsOrEndsAndReportsIt) {
  const std::vector<float> wave{0.1f, 0.2f, 0.3f, 0.4f};
  AudioSource* looping = AddSource();
  looping->SetClip(MakeClip(wave));
  looping->SetLoop(true);
  looping->Play();
  EXPECT_TRUE(looping->IsPlaying());
  // Ten frames of a four-sample loop cross the seam twice, at frames 4 and 8, with no gap or
  // repeated sample allowed.
  auto out = Render(10);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], wave[i % 4]) << i;
  EXPECT_TRUE(looping->IsPlaying());
  looping->Stop();
  EXPECT_FALSE(looping->IsPlaying());
  EXPECT_EQ(Render(4), std::vector<float>(4, 0.0f));

  AudioSource* once = AddSource();
  once->SetClip(MakeClip(wave));
  once->Play();
  out = Render(3);
  EXPECT_TRUE(once->IsPlaying()) << "one sample still to go";
  // The first frame of this block is the clip's last sample. The source must report its end once
  // the block has run past it.
  out = Render(3);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_FALSE(once->IsPlaying());

  // Play while playing restarts: still one voice, from the first sample.
  looping->Play();
  // Stop kept the clip and the loop flag, so Play alone is enough. Three frames in, a voice that
  // merely carried on would give 0.4 next, while a restarted one gives 0.1.
  Render(3);
  looping->Play();
  out = Render(2);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[1], 0.2f);
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 1);
}

TEST_F(MixerTest, PauseHoldsEveryVoiceAndUnPauseResumes) {
  auto wave = MakeClip(Ramp(8));
  AudioSource* src = AddSource();
  src->SetClip(wave);
  src->Play();
  // The source now has two voices on the same clip, at gains 1 and 0.5. They move in step, so
  // their sum is 1.5 times the sample.
  src->PlayOneShot(wave, 0.5f);
  Render(3);
  src->Pause();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(src->IsPaused());
  EXPECT_EQ(Render(50), std::vector<float>(50, 0.0f));
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 2) << "paused voices keep their place";
  src->UnPause();
  EXPECT_TRUE(src->IsPlaying());
  // Three of the eight samples were heard before the pause, so five remain and the sixth frame is
  // silent. The 50 frames rendered while paused must not have used any up.
  auto out = Render(6);
  for (size_t i = 0; i < 5; ++i) ASSERT_FLOAT_EQ(out[i], wave->Samples()[i + 3] * 1.5f) << i;
  EXPECT_EQ(out[5], 0.0f);

  // Stop ends the one-shots too; a paused source that plays again starts over, unpaused.
  src->PlayOneShot(wave);
  src->Play();
  src->Pause();
  // The second Play restarts the source's own clip and also lets go of the one-shot that the pause
  // was holding. Both are then at sample 0 with gain 1, hence the factor of 2 below.
  src->Play();
  out = Render(1);
  EXPECT_FLOAT_EQ(out[0], wave->Samples()[0] * 2.0f);
  src->Stop();
  EXPECT_EQ(Render(8), std::vector<float>(8, 0.0f));
}

TEST_F(MixerTest, SettingsApplyToSoundingVoices) {
  AudioSource* src = AddSource(1.0f);
  // A constant clip makes each rendered frame a direct reading of the current gain, wherever the
  // voice has got to.
  src->PlayOneShot(MakeClip(std::vector<float>(100, 0.5f)));
  EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
  src->SetVolume(0.5f);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
  src->SetVolume(3.0f);  // volume stays within 0..1
  EXPECT_FLOAT_EQ(src->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
  src->SetEnabled(false);  // a disabled source falls silent
  EXPECT_EQ(Render(5), std::vector<float>(5, 0.0f));
}

TEST_F(MixerTest, FullPoolStealsTheOldestOneShotButNeverTheMusic) {
  AudioSource* music = AddSource();
  music->SetClip(MakeClip(std::vector<float>(64, 0.001f)));
  music->SetLoop(true);
  music->Play();
  AudioSource* sfx = AddSource();
  auto dc = MakeClip(std::vector<float>(10000, 0.001f));
  // The scale doubles as a tag: each one-shot adds a different amount, so the sum shows which
  // voices survived and not just how many. With the music, 41 sounds are asked for and the 9
  // oldest one-shots, scales 1 to 9, have to go.
  for (int i = 1; i <= 40; ++i) sfx->PlayOneShot(dc, float(i));
  auto out = Render(1);
  EXPECT_EQ(Mixer::Get().ActiveVoices(), Mixer::MaxVoices);
  EXPECT_TRUE(music->IsPlaying());
  // The music plus the 31 newest one-shots (scales 10..40) remain.
  float kept = 0;
  // 10 + 11 + ... + 40 is 775, so with the music the frame should read 0.001 * 776 = 0.776.
  for (int i = 10; i <= 40; ++i) kept += float(i);
  EXPECT_NEAR(out[0], 0.001f * (1 + kept), 1e-5f);
}

TEST_F(MixerTest, ClipLivesUntilItsLastVoiceEnds) {
  AudioSource* src = AddSource();
  auto clip = MakeClip(Ramp(200));
  // A weak pointer watches the clip without keeping it alive. The samples are copied because the
  // clip can't be asked for them once the test has let go.
  std::weak_ptr<AudioClip> watch = clip;
  const std::vector<float> copy = clip->Samples();
  src->PlayOneShot(clip);
  clip.reset();  // the game lets go while it sounds
  Mixer::Get().CollectClips();
  ASSERT_FALSE(watch.expired());
  // Exactly as many frames as the clip has samples, so the voice finishes within this render and
  // the next collection must drop the last reference.
  auto out = Render(200);
  EXPECT_FLOAT_EQ(out[199], copy[199]);
  Mixer::Get().CollectClips();
  EXPECT_TRUE(watch.expired());
}

TEST_F(MixerTest, DestroyedSourceFallsSilent) {
  AudioSource* src = AddSource();
  src->SetClip(MakeClip(std::vector<float>(10, 0.5f)));
  src->SetLoop(true);
  src->Play();
  src->PlayOneShot(MakeClip(std::vector<float>(1000, 0.25f)));
  EXPECT_FLOAT_EQ(Render(1)[0], 0.75f);
  // Both voices would still have plenty to play, one looping and one with 999 samples left, so
  // silence after the flush can only come from the source's destruction.
  _node->Destroy();
  _scene.FlushDestroyed();
  EXPECT_EQ(Render(20), std::vector<float>(20, 0.0f));
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 0);
}

// ---- the SDL device ------------------------------------------------------------------------------

class DeviceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The device closes first, so its thread is no longer pulling while the sources are destroyed.
    // This also runs when a failed ASSERT leaves a test early.
    AudioDevice::Close();
    _scene.Clear();
  }
  plat::Scene _scene;
};

TEST_F(DeviceTest, DummyDriverPullsTheMixerOnItsOwnThread) {
  // SDL reads this variable when its audio starts up, so it has to be set before Open.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open()) << SDL_GetError();
  EXPECT_TRUE(AudioDevice::Open()) << "opening again keeps the one device";
  EXPECT_GE(AudioDevice::Channels(), 1);
  auto* src = plat::NewNode("speaker")->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("blip", std::vector<float>(2205, 0.1f)));  // 50 ms
  src->Play();
  // Twenty one-shots and the source's own clip make 21 voices, which fits the pool, so none is
  // stolen.
  for (int i = 0; i < 20; ++i) src->PlayOneShot(src->Clip(), 0.1f);  // the queue carries them all
  EXPECT_TRUE(src->IsPlaying());
  // While the device pulls, a manual render neither hears nor advances anything.
  std::vector<float> out(64, 1.0f);
  Mixer::Get().Render(out.data(), 64);
  EXPECT_EQ(out, std::vector<float>(64, 0.0f));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // IsPlaying covers only the source's own clip, so the voice count is needed to wait for the
  // one-shots. The deadline turns a stalled audio thread into a failed check instead of a hang.
  while ((src->IsPlaying() || Mixer::Get().ActiveVoices() > 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(src->IsPlaying()) << "the audio thread played the clip to its end";
  AudioDevice::Close();
  EXPECT_FALSE(AudioDevice::IsOpen());
  EXPECT_EQ(Mixer::Get().ActiveVoices(), 0);
}

TEST_F(DeviceTest, NoUsableDriverMeansSilenceWithOneWarning) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
  // pointer serves only to tell whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::LogCapture capture;
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_FALSE(AudioDevice::IsOpen());
  EXPECT_EQ(capture.Count("[Audio] No sound output"), 1);
  // Everything still works, silently and without blocking.
  auto* src = plat::NewNode("speaker")->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("loop", std::vector<float>(100, 0.5f)));
  // A looping clip has no end, so IsPlaying must hold however long the 5000 calls below take.
  src->SetLoop(true);
  src->Play();
  for (int i = 0; i < 5000; ++i) src->PlayOneShot(src->Clip());
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  // The environment is shared by the whole process, so it is put back for later tests. The checks
  // above are EXPECTs, which don't return early, so a failing one can't skip this.
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// ---- loading -------------------------------------------------------------------------------------

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's files.
    _dir = fs::temp_directory_path() / ("mf_audio_load_" + std::to_string(::getpid()));
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // 16-bit PCM, any rate and channel count.
  static void WriteWav(const fs::path& file, int rate, int channels, const std::vector<int16_t>& frames) {
    // Despite its name, frames holds interleaved samples, two per frame for stereo. Integers are
    // written in the host's byte order, which must be little-endian to match the WAV format.
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(frames.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(frames.data()), bytes);
  }

  fs::path _dir;
};

TEST_F(LoadTest, WavBecomesMonoAt44100) {
  // Stereo at 22050: left 0.5, right -0.25 -> mono 0.125, twice as many samples.
  std::vector<int16_t> frames;
  for (int i = 0; i < 2205; ++i) {
    // Full scale is 32768, so these are 0.5 and -0.25, and their average is 0.125.
    frames.push_back(16384);
    frames.push_back(-8192);
  }
  WriteWav(_dir / "tone.wav", 22050, 2, frames);
  auto clip = AudioClip::Load(_dir / "tone.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "tone");
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 44100);
  // The count may be a few samples off because of the resampler's edges. The level is read in the
  // middle of the clip, away from them.
  EXPECT_NEAR(clip->SampleCount(), 4410, 8);
  EXPECT_NEAR(clip->Sample(clip->SampleCount() / 2), 0.125f, 1e-3f);
}

TEST_F(LoadTest, OggDecodes) {
  if (std::system("command -v oggenc >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc is not installed";
  // One second of a 441 Hz sine, mono 44100, through the encoder and back.
  std::vector<int16_t> frames;
  frames.reserve(44100);
  // One period is 100 samples, so the second holds 441 whole periods and its RMS is the amplitude
  // over the square root of 2, about 0.345.
  for (int i = 0; i < 44100; ++i) frames.push_back(int16_t(16000 * std::sin(2 * 3.14159265 * 441 * i / 44100.0)));
  WriteWav(_dir / "sine.wav", 44100, 1, frames);
  const std::string cmd = "oggenc -Q -o '" + (_dir / "sine.ogg").string() + "' '" + (_dir / "sine.wav").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto clip = AudioClip::Load(_dir / "sine.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->SampleCount(), 44100);
  double energy = 0;
  // Vorbis is lossy, so the overall level is compared and not the single samples.
  for (int i = 0; i < clip->SampleCount(); ++i) energy += double(clip->Sample(i)) * clip->Sample(i);
  EXPECT_NEAR(std::sqrt(energy / clip->SampleCount()), 16000 / 32768.0 / std::sqrt(2.0), 0.02);
}

TEST_F(LoadTest, UndecodableOrMissingFilesCountAsMissing) {
  // The unnamed stream is closed at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(_dir / "broken.ogg") << "not a vorbis stream";
  std::ofstream(_dir / "broken.wav") << "RIFF nonsense";
  for (const char* name : {"broken.ogg", "broken.wav", "absent.ogg", "notes.txt"}) {
    // A fresh capture for each file makes the count of one line apply to that file alone.
    plat::LogCapture capture;
    EXPECT_EQ(AudioClip::Load(_dir / name), nullptr) << name;
    EXPECT_EQ(capture.Lines().size(), 1u) << name;
    EXPECT_EQ(capture.Count(name), 1) << "the warning names the file";
  }
}

}  // namespace
