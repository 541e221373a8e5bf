// The sound player: the synthesized clip table, and playback, music and muting heard through the
// mixer's device-less render.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "audio/sfx.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/later.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "support/signal.h"

namespace fs = std::filesystem;

namespace {

// A stretch of a clip and the frequency heard strongest in it.
struct Tone {
  double fromMs, toMs, hz;
};

// Notes struck one after another, noteMs apart: each heard over the middle of its span.
std::vector<Tone> Notes(std::initializer_list<double> hz, double noteMs) {
  std::vector<Tone> tones;
  double start = 0;
  for (double f : hz) {
    tones.push_back({start + 0.1 * noteMs, start + 0.9 * noteMs, f});
    start += noteMs;
  }
  return tones;
}

// What each clip is meant to sound like, as heard in its samples.
struct ClipSound {
  const char* key;
  const char* name;
  double lengthMs;
  bool broadband;       // noise: energy spread over the spectrum, not held by a few tones
  double silentFromMs;  // nothing from here on; the length when it fades out to its very end
  double halfMs;        // half-life of its loudness as it dies away (0: notes, each its own)
  std::vector<Tone> tones;
  double tolerance = 0.015;  // of the tones' frequencies, as a share
  double noteMs = 0;         // struck anew every noteMs
  int glide = 0;             // +1 the pitch keeps rising, -1 falling, over the first glideMs
  double glideMs = 0;
};

// The jump, gulp and sweep take their momentary frequency times t as the phase, so the pitch heard
// glides twice as fast as that frequency; the error's wobble swings wide for the same reason.
const ClipSound Sounds[] = {
    // A bright two-step chime: 880 Hz, a fifth up at 60 ms (the short stretches either side pin
    // the step to a millisecond or two), cut at 180 ms.
    {"coin", "sfx_coin", 220, false, 180, 87, {{5, 58, 880}, {52, 59, 880}, {61, 68, 1320}, {62, 178, 1320}}},
    // A low warbling buzz.
    {"error", "sfx_error", 300, false, 300, 116, {{0, 20, 189}, {80, 100, 81}, {160, 180, 329}}, 0.1},
    // C5 E5 G5 C6 up, then silence.
    {"powerup", "sfx_powerup", 420, false, 300, 0, Notes({523, 659, 784, 1046}, 75), 0.015, 75},
    // A short clean blip.
    {"confirm", "sfx_confirm", 90, false, 90, 50, {{5, 85, 700}}},
    {"jump", "sfx_jump", 200, false, 200, 99, {{0, 20, 367}, {180, 200, 1189}}, 0.05, 0, +1, 200},
    // A swallow: a falling tone with a breath of noise.
    {"gulp", "sfx_gulp", 140, false, 140, 58, {{0, 20, 278}, {80, 100, 107}}, 0.08, 0, -1, 120},
    // Noise bursts from the longest to the shortest.
    {"explosion", "sfx_explosion", 550, true, 550, 154, {}},
    {"punch", "sfx_punch", 160, true, 160, 41, {}},
    {"step", "sfx_step", 80, true, 80, 31, {}},
    // A broom's swish: noise over a tone that falls away.
    {"sweep", "sfx_sweep", 340, true, 340, 116, {{0, 20, 142}, {120, 140, 64}}, 0.1, 0, -1, 160},
    // C5 E5 G5 C6 E6 C6 E6, then a held silence.
    {"victory", "sfx_victory", 1250, false, 1050, 0, Notes({523, 659, 784, 1046, 1318, 1046, 1318}, 150), 0.015, 150},
    // G4 E4 C4 G3 down.
    {"defeat", "sfx_defeat", 850, false, 760, 0, Notes({392, 330, 262, 196}, 190), 0.015, 190},
    // E5 A5 C6 E6 up.
    {"levelup", "sfx_levelup", 550, false, 440, 0, Notes({659, 880, 1046, 1318}, 110), 0.015, 110},
};
const char* const NoiseKeys[] = {"gulp", "explosion", "punch", "step", "sweep"};  // draw on the generator

bool Noisy(const char* key) {
  return std::any_of(std::begin(NoiseKeys), std::end(NoiseKeys),
                     [&](const char* k) { return std::strcmp(k, key) == 0; });
}

float TimeOf(int i) { return static_cast<float>(i) / 44100.0f; }

uint64_t Checksum(const Sfx& sfx) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the bits of every sample, in table order
  for (const ClipSound& row : Sounds) {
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

TEST(SfxSynth, TableHasThirteenClipsAndABuildReplacesThem) {
  Sfx sfx;
  sfx.BuildClips();
  ASSERT_EQ(sfx.ClipCount(), std::size(Sounds));
  for (const ClipSound& row : Sounds) {
    auto clip = sfx.Clip(row.key);
    ASSERT_NE(clip, nullptr) << row.key;
    EXPECT_EQ(clip->Name(), row.name);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    float peak = 0;
    for (float s : clip->Samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f) << row.key << " is audible";
    EXPECT_LE(peak, 0.9f) << row.key;
  }
  EXPECT_EQ(sfx.Clip("nope"), nullptr);

  // A second build replaces every entry rather than adding to them.
  auto before = sfx.Clip("coin");
  sfx.BuildClips();
  EXPECT_EQ(sfx.ClipCount(), 13u);
  EXPECT_NE(sfx.Clip("coin"), before);
  EXPECT_EQ(sfx.Clip("coin")->Samples(), before->Samples());
}

// Each clip against what it should sound like: its length, a start from silence and a peak at
// once, silence or a fade at its end, how fast it dies away, its pitch where it holds, steps or
// glides, notes struck one by one, and whether it is noise or tone.
TEST(SfxSynth, EachClipSoundsAsMeant) {
  Sfx sfx;
  sfx.BuildClips();
  for (const ClipSound& row : Sounds) {
    SCOPED_TRACE(row.key);
    auto clip = sfx.Clip(row.key);
    ASSERT_NE(clip, nullptr);
    const mf_test::Signal s(clip->Samples());
    const double len = s.LengthMs();
    EXPECT_NEAR(clip->SampleCount(), row.lengthMs * 44.1, 1) << "length";

    const std::vector<double> loud = s.Loudness(5);
    const double peak = *std::max_element(loud.begin(), loud.end());
    EXPECT_EQ(clip->Samples()[0], 0.0f) << "starts from silence";
    EXPECT_LT(s.Rms(0, 1), 0.25 * peak) << "rises over a few milliseconds, not a click";
    EXPECT_GE(*std::max_element(loud.begin(), loud.begin() + 5), 0.9 * peak) << "loud within 25 ms";

    if (row.silentFromMs < len) {
      EXPECT_LT(s.Peak(row.silentFromMs, len), 1e-5) << "silent from " << row.silentFromMs << " ms";
      EXPECT_GT(s.Rms(row.silentFromMs - 30, row.silentFromMs - 10), 0.05 * peak) << "sounds until then";
    }
    EXPECT_LT(s.Rms(len - 1, len), 0.01 * peak) << "fades out before the end";

    if (row.halfMs > 0) {
      // The slope of the log loudness from the peak until the fade-out, fitted over every frame
      // so that noise and a low rumble average out.
      const size_t first = std::max_element(loud.begin(), loud.end()) - loud.begin();
      const size_t last = static_cast<size_t>((row.silentFromMs - 40) / 5);
      double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
      for (size_t f = first; f < last; ++f) {
        const double x = 5.0 * double(f), y = std::log(loud[f]);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
      }
      const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
      EXPECT_NEAR(-std::log(2.0) / slope, row.halfMs, 0.25 * row.halfMs) << "half-life of its loudness";
    }
    if (row.noteMs > 0) {
      for (double start = row.noteMs; start < row.silentFromMs - 1; start += row.noteMs)
        EXPECT_GT(s.Rms(start, start + 10), 4 * s.Rms(start - 5, start)) << "a note struck anew at " << start << " ms";
    }

    for (const Tone& tone : row.tones)
      EXPECT_NEAR(s.StrongestHz(tone.fromMs, tone.toMs), tone.hz, row.tolerance * tone.hz)
          << "from " << tone.fromMs << " to " << tone.toMs << " ms";
    if (row.glide != 0) {
      double last = s.StrongestHz(0, 20);
      for (double t = 20; t + 20 <= row.glideMs; t += 20) {
        const double hz = s.StrongestHz(t, t + 20);
        EXPECT_GT(row.glide * (hz - last), 0) << (row.glide > 0 ? "rising" : "falling") << " at " << t << " ms";
        last = hz;
      }
    }

    const double flatness = s.Flatness(0, 0.8 * row.silentFromMs), rough = s.Roughness(0, row.silentFromMs);
    if (row.broadband) {
      EXPECT_GT(flatness, 0.4) << "noise over the whole spectrum";
      EXPECT_GT(rough, 0.3) << "noise carries much of its energy, not a rumble under it";
    } else {
      EXPECT_LT(flatness, 0.1) << "a few tones hold the energy";
      EXPECT_LT(rough, 0.2) << "no hiss";
    }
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

// The notes come one after another at their own pitch, each struck anew, in the chosen wave: a
// square carries a third harmonic of a third of its fundamental, a triangle one ninth, a sine none.
TEST(SfxSynth, ArpPlaysEachNoteInItsWaveAndIsSilentAfterTheLast) {
  const float notes[] = {440, 880};
  const std::span<const float> seq(notes);
  struct Case {
    Sfx::Wave wave;
    double thirdLo, thirdHi;  // amplitude of the third harmonic over the fundamental
  };
  for (const Case& c :
       {Case{Sfx::Wave::Square, 0.25, 0.42}, Case{Sfx::Wave::Triangle, 0.07, 0.15}, Case{Sfx::Wave::Sine, 0, 0.01}}) {
    SCOPED_TRACE(static_cast<int>(c.wave));
    auto clip = Sfx::Make("arp", 0.6f, [&](float t) { return Sfx::Arp(t, seq, 0.1f, 0.5f, 0.3f, c.wave); });
    const mf_test::Signal s(clip->Samples());
    EXPECT_NEAR(s.StrongestHz(10, 90), 440, 4);
    EXPECT_NEAR(s.StrongestHz(110, 190), 880, 8);
    EXPECT_GT(s.Rms(100, 110), 4 * s.Rms(95, 100)) << "the second note is struck anew";
    const double third = std::sqrt(s.Power(10, 90, 1320) / s.Power(10, 90, 440));
    EXPECT_GE(third, c.thirdLo);
    EXPECT_LE(third, c.thirdHi);
    // Silent after the last note, inside the ring margin and beyond it.
    EXPECT_EQ(s.Peak(200, 600), 0);
    EXPECT_GT(s.Rms(160, 190), 0.01);
  }
  // The volume scales the notes.
  auto loud = Sfx::Make("a", 0.1f, [&](float t) { return Sfx::Arp(t, seq, 0.1f, 0.5f); });
  auto soft = Sfx::Make("b", 0.1f, [&](float t) { return Sfx::Arp(t, seq, 0.1f, 0.25f); });
  EXPECT_NEAR(mf_test::Signal(soft->Samples()).Rms(0, 100), 0.5 * mf_test::Signal(loud->Samples()).Rms(0, 100), 1e-4);
  // Far outside the notes, without reading past their end.
  for (float t : {-1.0f, 50.0f, 1e9f}) EXPECT_EQ(Sfx::Arp(t, seq, 0.1f, 0.5f, 0.3f), 0.0f) << t;
  EXPECT_EQ(Sfx::Arp(0.05f, {}, 0.1f, 0.5f), 0.0f);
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
  for (const ClipSound& row : Sounds) {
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

// Left for later, the clip table is not made in Init: the queued job makes it, or the first effect
// played before that job runs, and the clips are the ones made at once.
TEST_F(SfxPlayback, ClipsLeftForLaterComeFromTheJobOrTheFirstEffect) {
  Sfx reference;
  reference.BuildClips();
  for (bool playEarly : {false, true}) {
    SCOPED_TRACE(playEarly ? "played before the job" : "left to the job");
    plat::Later::SetWanted(true);
    Sfx* sfx = MakeSfx();
    plat::Later::SetWanted(false);
    EXPECT_EQ(sfx->ClipCount(), 0u) << "Init does not make them";
    EXPECT_TRUE(plat::Later::Pending());
    if (playEarly) {
      sfx->Play("coin", 1, 0);
      EXPECT_EQ(sfx->Played(), std::vector<std::string>{"coin"}) << "the first effect is heard";
      EXPECT_EQ(sfx->ClipCount(), 13u);
    }
    plat::Later::Finish();
    ASSERT_EQ(sfx->ClipCount(), 13u);
    EXPECT_EQ(sfx->Clip("coin")->Samples(), reference.Clip("coin")->Samples());
    sfx->GetNode()->Destroy();
    _scene.FlushDestroyed();
  }
}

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
  for (const ClipSound& row : Sounds) sfx->Play(row.key, 1, 0.5f);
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
