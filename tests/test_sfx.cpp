// The sound player: the synthesized clip table, and playback, music and muting heard through the
// mixer's device-less render.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "audio/sfx.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace fs = std::filesystem;

namespace {

struct ClipRow {
  const char* key;
  const char* name;
  int samples;
};

// Every clip of the table with the length its duration gives at 44100 samples per second.
const ClipRow Table[] = {
    {"coin", "sfx_coin", 9702},
    {"error", "sfx_error", 13230},
    {"powerup", "sfx_powerup", 18522},
    {"confirm", "sfx_confirm", 3969},
    {"jump", "sfx_jump", 8820},
    {"gulp", "sfx_gulp", 6174},
    {"explosion", "sfx_explosion", 24255},
    {"punch", "sfx_punch", 7056},
    {"step", "sfx_step", 3528},
    {"sweep", "sfx_sweep", 14994},
    {"victory", "sfx_victory", 55125},
    {"defeat", "sfx_defeat", 37485},
    {"levelup", "sfx_levelup", 24255},
};
const char* const NoiseKeys[] = {"gulp", "explosion", "punch", "step", "sweep"};

bool Noisy(const char* key) {
  return std::any_of(std::begin(NoiseKeys), std::end(NoiseKeys),
                     [&](const char* k) { return std::strcmp(k, key) == 0; });
}

float TimeOf(int i) { return static_cast<float>(i) / 44100.0f; }

uint64_t Checksum(const Sfx& sfx) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the bits of every sample, in table order
  for (const ClipRow& row : Table) {
    for (float s : sfx.Clip(row.key)->Samples()) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      for (int b = 0; b < 4; ++b) h = (h ^ ((bits >> (8 * b)) & 0xff)) * 1099511628211ull;
    }
  }
  return h;
}

std::vector<float> Render(int frames) {
  std::vector<float> out(static_cast<size_t>(frames));
  plat::Mixer::Get().Render(out.data(), frames);
  return out;
}

// ---- synthesis -----------------------------------------------------------------------------------

TEST(SfxSynth, TableHasThirteenClipsOfExactLengthsStartingSilent) {
  Sfx sfx;
  sfx.BuildClips();
  ASSERT_EQ(sfx.ClipCount(), 13u);
  int total = 0;
  for (const ClipRow& row : Table) {
    auto clip = sfx.Clip(row.key);
    ASSERT_NE(clip, nullptr) << row.key;
    EXPECT_EQ(clip->Name(), row.name);
    EXPECT_EQ(clip->SampleCount(), row.samples) << row.key;
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Samples()[0], 0.0f) << row.key << ": the attack starts at zero";
    float peak = 0;
    for (float s : clip->Samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f) << row.key << " is audible";
    EXPECT_LE(peak, 0.9f) << row.key;
    total += clip->SampleCount();
  }
  EXPECT_EQ(total, 227115);
  EXPECT_EQ(sfx.Clip("nope"), nullptr);

  // A second build replaces every entry rather than adding to them.
  auto before = sfx.Clip("coin");
  sfx.BuildClips();
  EXPECT_EQ(sfx.ClipCount(), 13u);
  EXPECT_NE(sfx.Clip("coin"), before);
  EXPECT_EQ(sfx.Clip("coin")->Samples(), before->Samples());
}

TEST(SfxSynth, CoinStepsUpAtSixtyMillisecondsAndFallsSilentAtOneEighty) {
  Sfx sfx;
  sfx.BuildClips();
  const std::vector<float>& s = sfx.Clip("coin")->Samples();
  int flipsBefore = 0, flipsAfter = 0;
  for (int i = 1; i < static_cast<int>(s.size()); ++i) {
    const float t = TimeOf(i);
    if (t >= 0.18f) {
      ASSERT_EQ(s[i], 0.0f) << "sample " << i << " after the tone ends";
      continue;
    }
    // The square wave's sign follows the sine of the current frequency, with no phase carried over.
    const float f = t < 0.06f ? 880.0f : 1320.0f;
    const bool up = std::sin(2.0f * 3.1415927f * f * t) >= 0;
    ASSERT_EQ(s[i] > 0, up) << "sample " << i;
    ASSERT_NEAR(std::fabs(s[i]), 0.9f * 0.25f * Sfx::Env(t, 0.2f, 8), 1e-6f) << i;
    if ((s[i] > 0) != (s[i - 1] > 0)) (t < 0.06f ? flipsBefore : flipsAfter)++;
  }
  // 880 Hz flips 1760 times a second, 1320 Hz 2640 times.
  EXPECT_NEAR(flipsBefore, 0.06 * 1760, 2);
  EXPECT_NEAR(flipsAfter, 0.12 * 2640, 2);
  EXPECT_EQ(s.back(), 0.0f);
}

// Eight samples spread over every clip against its formula, written out here on their own: a wrong
// frequency, weight, envelope or note in any row shows. The noise is replayed from a freshly seeded
// generator, one draw per sample, clip after clip in the table's order.
TEST(SfxSynth, SamplesFollowEachClipsFormula) {
  constexpr float Pi = 3.1415927f;
  auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  auto sq = [&](float phase) { return std::sin(2 * Pi * phase) >= 0 ? 0.5f : -0.5f; };
  auto sine = [&](float phase) { return std::sin(2 * Pi * phase); };
  auto saw = [](float phase) { return 2 * (phase - std::floor(phase + 0.5f)); };
  auto env = [&](float t, float d, float k) {
    return t < 0 ? 0.0f : std::exp(-t * k) * clamp01(t / 0.006f) * clamp01((d - t) / 0.04f);
  };
  auto arp = [&](float t, std::vector<float> notes, float nd, float vol, float ring) {
    const float n = static_cast<float>(notes.size());
    if (t > n * nd + ring) return 0.0f;
    const size_t i = std::min(notes.size() - 1, static_cast<size_t>(t / nd));
    const float local = t - static_cast<float>(i) * nd;
    return sq(notes[i] * t) * vol * std::exp(-10 * local) * clamp01(local / 0.006f) * clamp01((nd - local) / 0.04f);
  };
  // t in seconds, n the sample's noise draw.
  const std::map<std::string, std::function<float(float, float)>> formula = {
      {"coin",
       [&](float t, float) {
         return (t < 0.06f ? 0.5f * sq(880 * t) : t < 0.18f ? 0.5f * sq(1320 * t) : 0.0f) * env(t, 0.2f, 8);
       }},
      {"error",
       [&](float t, float) {
         const float p = (170 + 25 * std::sin(40 * t)) * t;
         return (0.35f * sq(p) + 0.2f * saw(p)) * env(t, 0.3f, 6);
       }},
      {"powerup",
       [&](float t, float) {
         return arp(t, {523, 659, 784, 1046}, 0.075f, 0.5f, 0);
       }},
      {"confirm", [&](float t, float) { return 0.5f * sine(700 * t) * env(t, 0.09f, 14); }},
      {"jump", [&](float t, float) { return 0.4f * sq((320 + 460 * clamp01(t / 0.2f)) * t) * env(t, 0.2f, 7); }},
      {"gulp",
       [&](float t, float n) {
         return (0.55f * sine((300 - 150 * clamp01(t / 0.14f)) * t) + 0.08f * n) * env(t, 0.14f, 12);
       }},
      {"explosion", [&](float t, float n) { return (0.3f * std::sin(70 * t) + 0.55f * n) * env(t, 0.55f, 4.5f); }},
      {"punch", [&](float t, float n) { return (0.45f * std::sin(90 * t) + 0.5f * n) * env(t, 0.16f, 16); }},
      {"step", [&](float t, float n) { return (0.15f * std::sin(130 * t) + 0.35f * n) * env(t, 0.08f, 22); }},
      {"sweep",
       [&](float t, float n) {
         return (0.22f * std::sin((920 - 680 * clamp01(t / 0.34f)) * t) + 0.32f * n) * env(t, 0.34f, 6);
       }},
      {"victory",
       [&](float t, float) {
         return arp(t, {523, 659, 784, 1046, 1318, 1046, 1318}, 0.15f, 0.55f, 0.12f);
       }},
      {"defeat",
       [&](float t, float) {
         return arp(t, {392, 330, 262, 196}, 0.19f, 0.5f, 0.04f);
       }},
      {"levelup",
       [&](float t, float) {
         return arp(t, {659, 880, 1046, 1318}, 0.11f, 0.5f, 0);
       }},
  };
  ASSERT_EQ(formula.size(), std::size(Table));

  Sfx::Rng().seed(Sfx::RngSeed);
  Sfx sfx;
  sfx.BuildClips();
  Sfx::Rng().seed(Sfx::RngSeed);
  for (const ClipRow& row : Table) {
    const bool noisy = Noisy(row.key);
    std::vector<float> noise(static_cast<size_t>(row.samples));
    if (noisy)
      for (float& n : noise) n = Sfx::Noise();
    const std::vector<float>& got = sfx.Clip(row.key)->Samples();
    ASSERT_EQ(got.size(), noise.size()) << row.key;
    int audible = 0;
    for (int k = 1; k <= 8; ++k) {
      const int i = row.samples * (2 * k - 1) / 17;  // odd seventeenths: off the round times
      const float want = 0.9f * std::clamp(formula.at(row.key)(TimeOf(i), noise[static_cast<size_t>(i)]), -1.0f, 1.0f);
      EXPECT_NEAR(got[static_cast<size_t>(i)], want, 2e-6f) << row.key << " sample " << i;
      audible += std::fabs(want) > 1e-3f;
    }
    EXPECT_GE(audible, 2) << row.key << ": the samples must land where the clip sounds";
  }
}

TEST(SfxSynth, OscillatorsAndEnvelope) {
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      {"Square(0)", Sfx::Square(0), 0.5f},
      {"Square(0.25)", Sfx::Square(0.25f), 0.5f},
      {"Square(0.75)", Sfx::Square(0.75f), -0.5f},
      {"Square(3.6)", Sfx::Square(3.6f), -0.5f},
      {"Sine(0.25)", Sfx::Sine(0.25f), 1},
      {"Sine(0.75)", Sfx::Sine(0.75f), -1},
      {"Tri(0)", Sfx::Tri(0), -1},
      {"Tri(0.25)", Sfx::Tri(0.25f), 0},
      {"Tri(0.5)", Sfx::Tri(0.5f), 1},
      {"Tri(1.75)", Sfx::Tri(1.75f), 0},
      {"Saw(0.25)", Sfx::Saw(0.25f), 0.5f},
      {"Saw(0.75)", Sfx::Saw(0.75f), -0.5f},
      {"Saw(2)", Sfx::Saw(2), 0},
      {"Env before start", Sfx::Env(-0.01f, 1, 0), 0},
      {"Env at 0", Sfx::Env(0, 1, 0), 0},
      {"Env half attack", Sfx::Env(0.003f, 1, 0), 0.5f},
      {"Env decay", Sfx::Env(0.5f, 1, 2), std::exp(-1.0f)},
      {"Env half release", Sfx::Env(0.98f, 1, 0), 0.5f},
      {"Env at its end", Sfx::Env(1, 1, 0), 0},
      {"Env past its end", Sfx::Env(1.5f, 1, 0), 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

// Square takes the sign of the sine without evaluating it; it must agree with the sine on every
// phase the table feeds it, and around the zero crossings.
TEST(SfxSynth, SquareFollowsTheSignOfTheSine) {
  const float freqs[] = {170, 196, 262, 320, 330, 392, 523, 659, 780, 784, 880, 1046, 1318, 1320};
  int checked = 0;
  for (float f : freqs) {
    for (int i = 0; i < 55125; ++i) {
      const float phase = f * TimeOf(i);
      ASSERT_EQ(Sfx::Square(phase), std::sin(2.0f * 3.1415927f * phase) >= 0 ? 0.5f : -0.5f) << f << " Hz, " << i;
      ++checked;
    }
  }
  for (float edge : {0.0f, 0.5f, 1.0f, 1000.5f, -0.25f, -0.75f}) {
    for (float p : {std::nextafter(edge, -1e9f), edge, std::nextafter(edge, 1e9f)})
      EXPECT_EQ(Sfx::Square(p), std::sin(2.0f * 3.1415927f * p) >= 0 ? 0.5f : -0.5f) << p;
  }
  EXPECT_EQ(checked, 14 * 55125);
}

TEST(SfxSynth, ArpPlaysEachNoteAndIsSilentAfterTheLast) {
  const float notes[] = {440, 880};
  const std::span<const float> seq(notes);
  // Inside the second note the phase comes from the absolute time: 880 Hz at t = 0.1 + 1/3520 s.
  const float t = 0.1f + 1.0f / 3520.0f;
  const float local = t - 0.1f;
  const float env = std::exp(-10 * local) * std::min(1.0f, local / 0.006f);
  EXPECT_NEAR(Sfx::Arp(t, seq, 0.1f, 0.5f), 0.5f * 0.5f * env, 1e-5f);
  EXPECT_NEAR(Sfx::Arp(t, seq, 0.1f, 0.5f, 0, Sfx::Wave::Sine), std::sin(2 * 3.1415927f * 880 * t) * 0.5f * env, 1e-5f);
  EXPECT_GT(std::fabs(Sfx::Arp(0.05f, seq, 0.1f, 0.5f, 0, Sfx::Wave::Triangle)), 0.0f);
  // Beyond the last note: silent inside the ring margin, and far past it without reading past the end.
  for (float late : {0.2f, 0.25f, 0.45f, 0.7f, 50.0f}) EXPECT_EQ(Sfx::Arp(late, seq, 0.1f, 0.5f, 0.3f), 0.0f) << late;
  EXPECT_EQ(Sfx::Arp(-1.0f, seq, 0.1f, 0.5f), 0.0f);
}

TEST(SfxSynth, MakeClampsScalesAndKeepsSixteenSamples) {
  struct Case {
    float duration;
    float value;
    int samples;
    float stored;
  };
  const Case cases[] = {
      {0.01f, 1.5f, 441, 0.9f},  {0.01f, -3.0f, 441, -0.9f}, {0.01f, 0.5f, 441, 0.45f},
      {0.0f, 0.25f, 16, 0.225f}, {0.0002f, 1.0f, 16, 0.9f},  {-1.0f, -1.0f, 16, -0.9f},
  };
  for (const Case& c : cases) {
    auto clip = Sfx::Make("flat", c.duration, [&](float) { return c.value; });
    ASSERT_EQ(clip->SampleCount(), c.samples) << c.duration;
    for (float s : clip->Samples()) ASSERT_FLOAT_EQ(s, c.stored) << c.value;
  }
  // A zero-length clip still samples t = 0 ... 15/44100.
  auto ramp = Sfx::Make("ramp", 0, [](float t) { return t * 44100.0f / 10.0f; });
  EXPECT_EQ(ramp->Name(), "ramp");
  ASSERT_EQ(ramp->SampleCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(ramp->Samples()[i], 0.9f * std::min(1.0f, i / 10.0f), 1e-5f) << i;
}

TEST(SfxSynth, NoiseIsUniformAndTheSameFromAFreshStart) {
  Sfx::Rng().seed(Sfx::RngSeed);
  double sum = 0;
  float lo = 1, hi = -1;
  for (int i = 0; i < 100000; ++i) {
    float n = Sfx::Noise();
    sum += n;
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, -0.999f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_NEAR(sum / 100000, 0.0, 0.01);

  Sfx first, second, third;
  Sfx::Rng().seed(Sfx::RngSeed);
  first.BuildClips();
  Sfx::Rng().seed(Sfx::RngSeed);
  second.BuildClips();
  third.BuildClips();  // the shared generator runs on
  for (const ClipRow& row : Table) {
    EXPECT_EQ(first.Clip(row.key)->Samples(), second.Clip(row.key)->Samples()) << row.key;
    const bool noisy = Noisy(row.key);
    EXPECT_EQ(first.Clip(row.key)->Samples() != third.Clip(row.key)->Samples(), noisy) << row.key;
  }
}

// A fresh process builds the same table as a freshly seeded generator here: the noise does not
// depend on the run. The child is this test binary, asked for only this test.
TEST(SfxSynth, EveryRunBuildsTheSameTable) {
  if (std::getenv("MF_SFX_CHILD")) {
    Sfx::PrefetchClips();  // as the game starts: the first use of the generator, on a worker
    Sfx sfx;
    sfx.BuildClips();
    std::printf("table-checksum=%016llx\n", static_cast<unsigned long long>(Checksum(sfx)));
    return;
  }
  Sfx::Rng().seed(Sfx::RngSeed);
  Sfx sfx;
  sfx.BuildClips();
  const std::string cmd =
      "MF_SFX_CHILD=1 /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=SfxSynth.EveryRunBuildsTheSameTable";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned long long child = 0;
  bool found = false;
  char line[512];
  while (std::fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "table-checksum=%llx", &child) == 1) found = true;
  ASSERT_EQ(::pclose(pipe), 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(child, Checksum(sfx));
}

// ---- playback ------------------------------------------------------------------------------------

// 32-bit float mono WAV at 44100.
void WriteFloatWav(const fs::path& file, const std::vector<float>& samples) {
  std::ofstream f(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(samples.size() * 4);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(3);
  u16(1);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(32);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class SfxPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = fs::temp_directory_path() / ("mf_sfx_" + std::to_string(::getpid()));
    fs::create_directories(s_home / "data");
    setenv("XDG_DATA_HOME", (s_home / "data").c_str(), 1);
    plat::AudioDevice::SetAutoOpen(false);
    plat::AudioDevice::Close();
    // Assets with a short music loop, and assets without any music.
    fs::create_directories(s_home / "with_music" / "Audio");
    fs::create_directories(s_home / "without_music" / "Art");
    std::vector<float> loop(300);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = 0.5f * std::sin(float(i) * 0.1f);
    WriteFloatWav(s_home / "with_music" / "Audio" / "bgm_kitchen_heist.wav", loop);
  }
  static void TearDownTestSuite() { fs::remove_all(s_home); }

  void SetUp() override {
    plat::Prefs::DeleteAll();
    plat::Resources::SetRoot(s_home / "with_music");
    ASSERT_EQ(plat::Mixer::Get().ActiveVoices(), 0);
  }
  void TearDown() override { _scene.Clear(); }

  Sfx* MakeSfx() {
    auto* sfx = plat::NewNode("GameManager")->AddComponent<Sfx>();
    sfx->Init();
    return sfx;
  }

  static fs::path s_home;
  plat::Scene _scene;
};
fs::path SfxPlayback::s_home;

// Deferred, the music is left out of Init and decoded once the first frame is out; wanting it
// sooner waits for it.
TEST_F(SfxPlayback, DeferredMusicComesAfterTheFirstFrameOrWhenWanted) {
  for (bool playEarly : {false, true}) {
    SCOPED_TRACE(playEarly ? "played before it came" : "left to come");
    Sfx::DeferMusic();
    Sfx* sfx = MakeSfx();
    EXPECT_EQ(sfx->MusicSource()->Clip(), nullptr) << "Init does not wait for it";
    EXPECT_EQ(sfx->ClipCount(), 13u);
    if (playEarly) {
      sfx->PlayMusic();
      EXPECT_TRUE(sfx->MusicPlaying());
    } else {
      _scene.StartAndUpdate();
      EXPECT_EQ(sfx->MusicSource()->Clip(), nullptr) << "not in the first frame";
      // A worker decodes it: frames go on until it is in, however slow the machine.
      for (int frame = 0; frame < 100000 && !sfx->MusicSource()->Clip(); ++frame) {
        _scene.StartAndUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_FALSE(sfx->MusicPlaying()) << "arriving does not start it";
    }
    ASSERT_NE(sfx->MusicSource()->Clip(), nullptr);
    EXPECT_EQ(sfx->MusicSource()->Clip()->SampleCount(), 300);
    sfx->GetNode()->Destroy();
    _scene.FlushDestroyed();
  }
}

TEST_F(SfxPlayback, InitSetsUpBothSourcesTheMusicAndTheClips) {
  plat::LogCapture capture;
  Sfx* sfx = MakeSfx();
  EXPECT_EQ(Sfx::Instance, sfx);
  ASSERT_NE(sfx->EffectsSource(), nullptr);
  ASSERT_NE(sfx->MusicSource(), nullptr);
  EXPECT_EQ(sfx->EffectsSource()->GetNode(), sfx->GetNode());
  EXPECT_FLOAT_EQ(sfx->EffectsSource()->Volume(), 0.7f);
  EXPECT_FALSE(sfx->EffectsSource()->Loop());
  EXPECT_FALSE(sfx->EffectsSource()->PlayOnStart());
  EXPECT_FLOAT_EQ(sfx->MusicSource()->Volume(), 0.34f);
  EXPECT_TRUE(sfx->MusicSource()->Loop());
  EXPECT_FALSE(sfx->MusicSource()->PlayOnStart());
  ASSERT_NE(sfx->MusicSource()->Clip(), nullptr);
  EXPECT_EQ(sfx->MusicSource()->Clip()->SampleCount(), 300);
  EXPECT_EQ(sfx->ClipCount(), 13u);
  EXPECT_FALSE(sfx->MusicMuted());
  EXPECT_FALSE(sfx->SfxMuted());
  EXPECT_FALSE(sfx->MusicPlaying()) << "nothing plays by itself";
  EXPECT_TRUE(capture.Lines().empty());
  sfx->GetNode()->Destroy();
  _scene.FlushDestroyed();
  EXPECT_EQ(Sfx::Instance, nullptr);
}

TEST_F(SfxPlayback, EffectIsHeardOnceAtAJitteredPitch) {
  Sfx* sfx = MakeSfx();
  auto coin = sfx->Clip("coin");
  sfx->Play("coin", 0.55f, 0);
  EXPECT_EQ(sfx->EffectsSource()->Pitch(), 1.0f) << "no jitter, exactly unit pitch";
  auto out = Render(coin->SampleCount() + 100);
  for (int i = 0; i < coin->SampleCount(); ++i) ASSERT_FLOAT_EQ(out[i], coin->Samples()[i] * 0.7f * 0.55f) << i;
  for (size_t i = coin->SampleCount(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);

  // The jitter comes from the general random source: a seeded draw predicts the pitch.
  for (float jitter : {0.05f, 0.15f}) {
    plat::Random::Seed(99);
    const float expected = 1 + plat::Random::Range(-jitter, jitter);
    plat::Random::Seed(99);
    sfx->Play("gulp", 0.45f, jitter);
    EXPECT_FLOAT_EQ(sfx->EffectsSource()->Pitch(), expected);
  }
  sfx->EffectsSource()->Stop();
  EXPECT_EQ(sfx->Played(), (std::vector<std::string>{"coin", "gulp", "gulp"}));
}

TEST_F(SfxPlayback, MutedOrUnknownEffectsDrawNothingAndChangeNothing) {
  Sfx* sfx = MakeSfx();
  sfx->Play("step", 1, 0.3f);
  const float pitch = sfx->EffectsSource()->Pitch();
  sfx->EffectsSource()->Stop();
  Render(1);

  plat::LogCapture capture;
  const uint64_t draws = plat::Random::Draws();
  sfx->Play("no-such-sound");
  EXPECT_EQ(plat::Random::Draws(), draws);
  sfx->SetSfxMuted(true);
  EXPECT_TRUE(sfx->SfxMuted());
  EXPECT_EQ(plat::Prefs::GetInt("sh_sfx", -1), 1);
  for (const ClipRow& row : Table) sfx->Play(row.key, 1, 0.5f);
  EXPECT_EQ(plat::Random::Draws(), draws);
  EXPECT_EQ(sfx->EffectsSource()->Pitch(), pitch);
  EXPECT_EQ(Render(4000), std::vector<float>(4000, 0.0f));
  EXPECT_TRUE(capture.Lines().empty());

  sfx->SetSfxMuted(false);
  EXPECT_EQ(plat::Prefs::GetInt("sh_sfx", -1), 0);
  sfx->Play("confirm", 0.8f);
  EXPECT_EQ(plat::Random::Draws(), draws + 1);
  // Muting does not cut off what already sounds.
  sfx->SetSfxMuted(true);
  auto out = Render(2000);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.05f);
  sfx->EffectsSource()->Stop();
}

TEST_F(SfxPlayback, PlayMusicTwiceLeavesOneLoop) {
  Sfx* sfx = MakeSfx();
  auto music = sfx->MusicSource()->Clip();
  sfx->PlayMusic();
  sfx->PlayMusic();
  EXPECT_TRUE(sfx->MusicPlaying());
  auto out = Render(1000);
  EXPECT_EQ(plat::Mixer::Get().ActiveVoices(), 1);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], music->Sample(int(i % 300)) * 0.34f) << i;
  sfx->StopMusic();
  EXPECT_FALSE(sfx->MusicPlaying());
  EXPECT_EQ(Render(300), std::vector<float>(300, 0.0f));
}

TEST_F(SfxPlayback, MutingPausesTheLoopAndUnmutingStartsItAgain) {
  Sfx* sfx = MakeSfx();
  auto music = sfx->MusicSource()->Clip();
  sfx->PlayMusic();
  Render(150);
  sfx->SetMusicMuted(true);
  EXPECT_TRUE(sfx->MusicMuted());
  EXPECT_FALSE(sfx->MusicPlaying());
  EXPECT_EQ(plat::Prefs::GetInt("sh_music", -1), 1);
  EXPECT_EQ(Render(500), std::vector<float>(500, 0.0f));
  sfx->PlayMusic();  // ignored while muted
  EXPECT_FALSE(sfx->MusicPlaying());
  sfx->SetMusicMuted(false);
  EXPECT_TRUE(sfx->MusicPlaying());
  EXPECT_EQ(plat::Prefs::GetInt("sh_music", -1), 0);
  auto out = Render(600);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], music->Sample(int(i % 300)) * 0.34f) << i;
  EXPECT_EQ(plat::Mixer::Get().ActiveVoices(), 1);

  // On the start screen nothing has called PlayMusic, yet unmuting starts the loop.
  sfx->StopMusic();
  sfx->SetMusicMuted(true);
  EXPECT_FALSE(sfx->MusicPlaying());
  sfx->SetMusicMuted(false);
  EXPECT_TRUE(sfx->MusicPlaying());
  sfx->StopMusic();
}

TEST_F(SfxPlayback, MissingMusicWarnsOnceAndStaysSilent) {
  plat::Resources::SetRoot(s_home / "without_music");
  plat::LogCapture capture;
  Sfx* sfx = MakeSfx();
  EXPECT_EQ(capture.Count("[Sfx] BGM clip missing"), 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(sfx->MusicSource()->Clip(), nullptr);
  sfx->PlayMusic();
  sfx->SetMusicMuted(true);
  sfx->SetMusicMuted(false);
  EXPECT_FALSE(sfx->MusicPlaying());
  EXPECT_EQ(plat::Prefs::GetInt("sh_music", -1), 0);
  EXPECT_EQ(Render(100), std::vector<float>(100, 0.0f));
  EXPECT_EQ(sfx->ClipCount(), 13u) << "effects do not depend on the music";
}

TEST_F(SfxPlayback, UndecodableMusicCountsAsMissing) {
  plat::Resources::SetRoot(s_home / "broken_music");
  fs::create_directories(s_home / "broken_music" / "Audio");
  std::ofstream(s_home / "broken_music" / "Audio" / "bgm_kitchen_heist.ogg") << "garbage";
  plat::LogCapture capture;
  Sfx* sfx = MakeSfx();
  EXPECT_EQ(capture.Count("bgm_kitchen_heist.ogg"), 1);
  EXPECT_EQ(capture.Count("[Sfx] BGM clip missing"), 1);
  EXPECT_EQ(sfx->MusicSource()->Clip(), nullptr);
}

TEST_F(SfxPlayback, BeforeInitEverythingIsQuietlyIgnored) {
  auto* sfx = plat::NewNode("GameManager")->AddComponent<Sfx>();
  const uint64_t draws = plat::Random::Draws();
  sfx->Play("coin");
  sfx->PlayMusic();
  sfx->StopMusic();
  sfx->SetMusicMuted(true);
  EXPECT_TRUE(sfx->MusicMuted());
  EXPECT_FALSE(plat::Prefs::HasKey("sh_music")) << "without a music source the flag is not stored";
  EXPECT_EQ(plat::Random::Draws(), draws);
  EXPECT_EQ(Render(10), std::vector<float>(10, 0.0f));
}

}  // namespace
