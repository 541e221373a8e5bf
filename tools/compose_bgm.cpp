// compose_bgm: writes the kitchen-heist background loop as a mono 16-bit WAV.
//
// The score lives in this file: 16 bars of D minor at 112 BPM with a light
// swing, a plucked walking bass, a tiptoeing marimba tune that hands over to a
// reedy clarinet in the second half, off-beat e-piano stabs and soft brushes
// of percussion. Every note is mixed into a circular buffer one loop long, so
// the tails of the last bar wrap into the first and the seam is as smooth as
// any other spot. The room reverb runs over the loop several times and keeps
// the last pass, which is its steady state.
//
// Build: g++ -std=c++20 -O2 -o compose_bgm tools/compose_bgm.cpp
// Usage: compose_bgm out.wav        (prints BPM, bars, RMS, peak, seam step)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 44100;
constexpr int Bpm = 112;
constexpr int BeatsPerBar = 4;
constexpr int Bars = 16;
constexpr int StepsPerBar = 16;                        // sixteenth-note grid
constexpr int SamplesPerBeat = SampleRate * 60 / Bpm;  // 23625, exact at 112 BPM
constexpr int LoopSamples = SamplesPerBeat * BeatsPerBar * Bars;
constexpr double Pi = 3.14159265358979323846;
constexpr double TargetPeak = 0.80;  // about -1.9 dBFS before encoding

static_assert(SampleRate * 60 % Bpm == 0, "beat must be a whole number of samples");

// One note of the score, on the sixteenth grid of its bar.
struct Note {
  int step;   // 0..15 within the bar
  int midi;   // pitch
  int len;    // length in sixteenths
  float vel;  // 0..1
};
using Bar = std::vector<Note>;

// Light swing: the off-beat sixteenths and eighths lean late.
double StepToSeconds(int bar, double step) {
  static constexpr std::array<double, 4> Lean = {0.0, 1.18, 2.32, 3.26};
  int whole = static_cast<int>(std::floor(step));
  double frac = step - whole;
  int beat = whole / 4;
  double inBeat = Lean[whole % 4] + frac;
  double beats = bar * BeatsPerBar + beat + inBeat / 4.0;
  return beats * 60.0 / Bpm;
}

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Noise of our own so the render is the same on every machine.
struct Rng {
  uint32_t state = 0x2545F491u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// A mono track whose end wraps to its start.
struct LoopBuffer {
  std::vector<float> data = std::vector<float>(LoopSamples, 0.0f);
  void Add(long index, float v) {
    long i = index % LoopSamples;
    if (i < 0) i += LoopSamples;
    data[static_cast<size_t>(i)] += v;
  }
};

// ---------------------------------------------------------------- voices

// Plucked bass: harmonics that die away faster the higher they are, a short
// thump at the attack, muted by the player's hand after the written length.
void PluckBass(LoopBuffer& out, double t0, double hz, double held, float vel) {
  const long start = std::lround(t0 * SampleRate);
  const double release = 0.05;
  const int total = static_cast<int>((held + release + 0.02) * SampleRate);
  Rng rng;
  float thumpLp = 0.0f;
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double bend = 1.0 + 0.012 * std::exp(-t * 40.0);  // the string starts a hair sharp
    double v = 0.0;
    for (int h = 1; h <= 7; ++h) {
      double amp = 1.0 / std::pow(h, 1.3) * std::exp(-t * (3.0 + 5.5 * h));
      v += amp * std::sin(2.0 * Pi * hz * h * bend * t);
    }
    thumpLp += 0.08f * (rng.Next() - thumpLp);
    v += 0.9 * thumpLp * std::exp(-t * 90.0);
    double env = std::min(1.0, t / 0.003) * std::clamp((total - n) / 441.0, 0.0, 1.0);
    if (t > held) env *= std::exp(-(t - held) / (release / 4.0));
    out.Add(start + n, static_cast<float>(v * env * vel));
  }
}

// Marimba-ish mallet: fundamental plus the bright fourth and tenth partials.
void Mallet(LoopBuffer& out, double t0, double hz, double held, float vel) {
  const long start = std::lround(t0 * SampleRate);
  const double len = std::max(0.35, held + 0.25);
  const int total = static_cast<int>(len * SampleRate);
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double v = std::sin(2.0 * Pi * hz * t) * std::exp(-t * 7.0) +
               0.35 * std::sin(2.0 * Pi * hz * 4.0 * t) * std::exp(-t * 28.0) +
               0.10 * std::sin(2.0 * Pi * hz * 9.9 * t) * std::exp(-t * 60.0);
    double env = std::min(1.0, t / 0.002);
    double fade = std::clamp((len - t) / 0.03, 0.0, 1.0);  // reach silence before the end
    out.Add(start + n, static_cast<float>(v * env * fade * vel));
  }
}

// Reedy clarinet: odd harmonics, a breathy onset and a lazy vibrato.
void Reed(LoopBuffer& out, double t0, double hz, double held, float vel) {
  const long start = std::lround(t0 * SampleRate);
  const double release = 0.06;
  const int total = static_cast<int>((held + release * 5.0) * SampleRate);
  Rng rng;
  double phase = 0.0;
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double vib = 1.0 + 0.004 * std::sin(2.0 * Pi * 5.2 * t) * std::min(1.0, t / 0.25);
    phase += 2.0 * Pi * hz * vib / SampleRate;
    double v =
        std::sin(phase) + 0.33 * std::sin(3.0 * phase) + 0.16 * std::sin(5.0 * phase) + 0.07 * std::sin(7.0 * phase);
    v += 0.04 * rng.Next() * std::exp(-t * 30.0);
    double env = std::min(1.0, t / 0.025) * (0.85 + 0.15 * std::exp(-t * 6.0));
    env *= std::clamp((total - n) / 441.0, 0.0, 1.0);  // last 10 ms: reach true silence
    if (t > held) env *= std::exp(-(t - held) / release);
    out.Add(start + n, static_cast<float>(v * env * vel));
  }
}

// Soft e-piano stab: two-operator FM whose brightness falls quickly.
void Stab(LoopBuffer& out, double t0, double hz, double held, float vel) {
  const long start = std::lround(t0 * SampleRate);
  const double len = held + 0.3;
  const int total = static_cast<int>(len * SampleRate);
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double index = 0.4 + 1.8 * std::exp(-t * 18.0);
    double v = std::sin(2.0 * Pi * hz * t + index * std::sin(2.0 * Pi * hz * t));
    double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0);
    if (t > held) env *= std::exp(-(t - held) / 0.05);
    double fade = std::clamp((len - t) / 0.02, 0.0, 1.0);
    out.Add(start + n, static_cast<float>(v * env * fade * vel));
  }
}

void Kick(LoopBuffer& out, double t0, float vel) {
  const long start = std::lround(t0 * SampleRate);
  const int total = static_cast<int>(0.28 * SampleRate);
  double phase = 0.0;
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double hz = 48.0 + 90.0 * std::exp(-t * 35.0);
    phase += 2.0 * Pi * hz / SampleRate;
    double env = std::min(1.0, t / 0.002) * std::exp(-t * 14.0);
    double fade = std::clamp((0.28 - t) / 0.02, 0.0, 1.0);
    out.Add(start + n, static_cast<float>(std::sin(phase) * env * fade * vel));
  }
}

// Band of noise around `centre` Hz (a two-pole resonator), for snaps and hats.
void NoiseHit(LoopBuffer& out, double t0, double centre, double q, double decay, double len, float vel, uint32_t seed) {
  const long start = std::lround(t0 * SampleRate);
  const int total = static_cast<int>(len * SampleRate);
  Rng rng;
  rng.state ^= seed * 2654435761u;
  double w = 2.0 * Pi * centre / SampleRate;
  double r = std::exp(-w / (2.0 * q));
  double a1 = 2.0 * r * std::cos(w), a2 = -r * r;
  double y1 = 0.0, y2 = 0.0, prev = 0.0;
  for (int n = 0; n < total; ++n) {
    double t = static_cast<double>(n) / SampleRate;
    double x = rng.Next();
    double y = (1.0 - r) * (x - prev) + a1 * y1 + a2 * y2;  // differentiated: no low rumble
    prev = x;
    y2 = y1;
    y1 = y;
    double env = std::min(1.0, t / 0.0008) * std::exp(-t * decay);
    double fade = std::clamp((len - t) / 0.01, 0.0, 1.0);
    out.Add(start + n, static_cast<float>(y * env * fade * vel * 3.0));
  }
}

// Levels below are set against the kick so the kit sits as one soft brush set.
void Snap(LoopBuffer& out, double t0, float vel, uint32_t seed) {
  NoiseHit(out, t0, 1900.0, 2.5, 45.0, 0.16, vel * 1.5f, seed);
  NoiseHit(out, t0 + 0.008, 1100.0, 3.0, 60.0, 0.10, vel * 0.75f, seed + 7);
}
void Hat(LoopBuffer& out, double t0, float vel, uint32_t seed) {
  NoiseHit(out, t0, 8200.0, 1.2, 70.0, 0.07, vel * 0.2f, seed);
}
void Rim(LoopBuffer& out, double t0, float vel, uint32_t seed) {
  NoiseHit(out, t0, 3200.0, 6.0, 90.0, 0.06, vel * 0.8f, seed);
}

// ---------------------------------------------------------------- the score

// Chord of each bar: root (MIDI, bass octave) and the triad/seventh on top.
struct Chord {
  int root;
  std::array<int, 3> upper;
};
const std::array<Chord, Bars> Changes = {{
    {38, {62, 65, 69}},
    {38, {62, 65, 69}},
    {34, {62, 65, 68}},
    {33, {61, 64, 67}},  // Dm Dm Bb7 A7
    {38, {62, 65, 69}},
    {38, {62, 65, 69}},
    {43, {62, 67, 70}},
    {33, {61, 64, 67}},  // Dm Dm Gm A7
    {43, {62, 67, 70}},
    {43, {62, 67, 70}},
    {38, {62, 65, 69}},
    {38, {62, 65, 69}},  // Gm Gm Dm Dm
    {34, {62, 65, 70}},
    {33, {61, 64, 67}},
    {38, {62, 65, 69}},
    {33, {61, 64, 67}},  // Bb A7 Dm A7
}};

// Tune: bars 1-8 on the mallet, 9-16 on the reed.
const std::array<Bar, Bars> Tune = {{
    {{0, 62, 1, .8f},
     {2, 65, 1, .7f},
     {4, 69, 2, .9f},
     {7, 68, 1, .6f},
     {8, 69, 3, .85f},
     {12, 65, 1, .65f},
     {14, 64, 1, .6f}},
    {{0, 62, 2, .8f},
     {6, 69, 1, .6f},
     {7, 70, 1, .65f},
     {8, 71, 1, .7f},
     {9, 72, 1, .75f},
     {10, 73, 2, .8f},
     {12, 74, 3, .95f}},
    {{0, 74, 1, .8f},
     {2, 72, 1, .65f},
     {3, 70, 1, .6f},
     {4, 68, 3, .85f},
     {8, 65, 1, .7f},
     {10, 68, 1, .65f},
     {12, 65, 1, .7f},
     {14, 62, 2, .75f}},
    {{0, 64, 1, .75f},
     {2, 67, 1, .7f},
     {4, 70, 1, .8f},
     {6, 69, 2, .85f},
     {10, 73, 1, .6f},
     {11, 74, 1, .6f},
     {12, 73, 1, .7f},
     {14, 69, 1, .6f}},
    {{0, 62, 1, .8f},
     {2, 65, 1, .7f},
     {4, 69, 2, .9f},
     {7, 68, 1, .6f},
     {8, 69, 3, .85f},
     {12, 65, 1, .65f},
     {14, 64, 1, .6f}},
    {{0, 62, 2, .8f},
     {3, 65, 1, .6f},
     {4, 69, 1, .7f},
     {6, 74, 2, .9f},
     {9, 72, 1, .65f},
     {10, 69, 1, .65f},
     {12, 65, 2, .75f},
     {14, 64, 1, .6f}},
    {{0, 62, 1, .75f},
     {2, 67, 1, .7f},
     {4, 70, 2, .85f},
     {7, 69, 1, .6f},
     {8, 67, 2, .8f},
     {11, 65, 1, .6f},
     {12, 64, 1, .65f},
     {13, 65, 1, .65f},
     {14, 67, 2, .75f}},
    {{0, 69, 3, .9f},
     {4, 67, 1, .65f},
     {5, 65, 1, .65f},
     {6, 64, 1, .65f},
     {8, 61, 2, .8f},
     {10, 64, 1, .65f},
     {12, 69, 1, .75f}},
    {{0, 67, 3, .8f}, {4, 70, 1, .7f}, {6, 74, 3, .85f}, {10, 72, 1, .65f}, {12, 70, 2, .75f}, {14, 69, 2, .7f}},
    {{0, 67, 2, .8f},
     {2, 66, 1, .55f},
     {3, 67, 1, .6f},
     {4, 70, 2, .75f},
     {10, 67, 1, .6f},
     {11, 69, 1, .62f},
     {12, 70, 1, .66f},
     {13, 72, 1, .7f},
     {14, 74, 2, .8f}},
    {{0, 77, 3, .85f},
     {4, 76, 1, .65f},
     {6, 74, 2, .75f},
     {8, 69, 2, .7f},
     {12, 65, 1, .6f},
     {13, 69, 1, .65f},
     {14, 74, 2, .75f}},
    {{0, 73, 1, .6f}, {1, 74, 3, .8f}, {6, 69, 1, .6f}, {8, 65, 1, .62f}, {10, 62, 3, .7f}},
    {{0, 74, 2, .8f},
     {3, 70, 1, .6f},
     {4, 65, 2, .7f},
     {8, 70, 1, .62f},
     {9, 72, 1, .66f},
     {10, 74, 2, .75f},
     {12, 77, 3, .85f}},
    {{0, 76, 3, .85f}, {4, 73, 1, .65f}, {6, 69, 1, .62f}, {8, 67, 2, .7f}, {10, 64, 1, .6f}, {13, 73, 1, .6f}},
    {{0, 74, 2, .8f}, {3, 69, 1, .6f}, {4, 65, 1, .62f}, {6, 62, 2, .7f}, {11, 69, 1, .55f}, {12, 74, 1, .65f}},
    {{0, 64, 1, .65f},
     {2, 67, 1, .65f},
     {4, 70, 1, .7f},
     {6, 73, 1, .72f},
     {8, 76, 1, .78f},
     {10, 69, 1, .6f},
     {12, 64, 1, .6f},
     {14, 63, 1, .6f}},
}};

// Walking bass for one bar: root, a ghosted repeat, fifth, octave, flat
// seventh, fifth and a chromatic step up into the next bar's root.
Bar BassBar(int bar) {
  int r = Changes[bar].root;
  int next = Changes[(bar + 1) % Bars].root;
  int approach = next - 1;  // creep up on the next root from a semitone below
  if (bar % 4 == 3) {       // end of a phrase: tiptoe down instead
    return {{0, r, 2, .9f},      {3, r, 1, .5f},       {4, r + 12, 1, .7f}, {6, r + 10, 1, .6f},
            {8, r + 7, 2, .75f}, {11, r + 4, 1, .55f}, {12, r + 3, 1, .6f}, {14, approach, 2, .75f}};
  }
  return {{0, r, 2, .95f},      {3, r, 1, .45f},     {6, r + 7, 2, .75f},   {8, r + 12, 2, .8f},
          {11, r + 10, 1, .5f}, {12, r + 7, 2, .7f}, {14, approach, 2, .7f}};
}

double Sixteenth() { return 60.0 / Bpm / 4.0; }

void RenderBass(LoopBuffer& out) {
  for (int bar = 0; bar < Bars; ++bar) {
    for (const Note& n : BassBar(bar)) {
      double held = n.len * Sixteenth() * 0.62;  // plucked short, the way a sneaky line should be
      PluckBass(out, StepToSeconds(bar, n.step), MidiToHz(n.midi), held, n.vel);
    }
  }
}

void RenderTune(LoopBuffer& mallet, LoopBuffer& reed) {
  for (int bar = 0; bar < Bars; ++bar) {
    for (const Note& n : Tune[bar]) {
      double t = StepToSeconds(bar, n.step);
      double hz = MidiToHz(n.midi);
      if (bar < 8) {
        Mallet(mallet, t, hz, n.len * Sixteenth() * 0.7, n.vel);
      } else {
        Reed(reed, t, hz, n.len * Sixteenth() * 0.78, n.vel);
        Mallet(mallet, t, hz * 2.0, 0.05, n.vel * 0.18f);  // a faint octave sparkle on top
      }
    }
  }
}

void RenderStabs(LoopBuffer& out) {
  for (int bar = 0; bar < Bars; ++bar) {
    const Chord& c = Changes[bar];
    for (int step : {6, 14}) {
      if (bar % 8 == 7 && step == 14) continue;  // leave room for the drum fill
      for (int i = 0; i < 3; ++i) {
        double t = StepToSeconds(bar, step) + i * 0.006;  // a slightly rolled chord
        Stab(out, t, MidiToHz(c.upper[i] - 12), Sixteenth() * 0.8, 0.55f);
      }
    }
  }
}

void RenderDrums(LoopBuffer& out) {
  uint32_t seed = 1;
  for (int bar = 0; bar < Bars; ++bar) {
    bool fill = bar % 8 == 7;
    Kick(out, StepToSeconds(bar, 0), 1.0f);
    Kick(out, StepToSeconds(bar, 8), 0.8f);
    if (bar % 2 == 1) Kick(out, StepToSeconds(bar, 10), 0.55f);
    Snap(out, StepToSeconds(bar, 4), 0.9f, seed++);
    if (!fill) Snap(out, StepToSeconds(bar, 12), 0.9f, seed++);
    for (int s = 0; s < StepsPerBar; s += 2) {
      float v = (s % 4 == 2) ? 0.75f : 0.45f;
      Hat(out, StepToSeconds(bar, s), v, seed++);
    }
    if (bar >= 8) {  // second half: a shaker of ghost sixteenths
      for (int s = 1; s < StepsPerBar; s += 2) Hat(out, StepToSeconds(bar, s), 0.22f, seed++);
    }
    if (fill) {
      for (int s : {12, 13, 14, 15}) Rim(out, StepToSeconds(bar, s), 0.5f + 0.12f * (s - 12), seed++);
    }
  }
}

// ---------------------------------------------------------------- mixing

// Small room: four damped combs into two all-passes (Schroeder). Run over
// the loop `passes` times so its state at the start equals its state at the end.
std::vector<float> Room(const std::vector<float>& dry, int passes) {
  struct Comb {
    std::vector<float> buf;
    size_t i = 0;
    float fb;
    float damp;
    float lp = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t i = 0;
    float g;
  };
  std::array<Comb, 4> combs = {{{std::vector<float>(1557), 0, .78f, .3f},
                                {std::vector<float>(1617), 0, .77f, .3f},
                                {std::vector<float>(1491), 0, .79f, .3f},
                                {std::vector<float>(1422), 0, .76f, .3f}}};
  std::array<AllPass, 2> aps = {{{std::vector<float>(556), 0, .5f}, {std::vector<float>(441), 0, .5f}}};
  std::vector<float> wet(dry.size());
  for (int p = 0; p < passes; ++p) {
    for (size_t n = 0; n < dry.size(); ++n) {
      float x = dry[n] * 0.25f, y = 0.0f;
      for (Comb& c : combs) {
        float out = c.buf[c.i];
        c.lp = out + c.damp * (c.lp - out);
        c.buf[c.i] = x + c.lp * c.fb;
        c.i = (c.i + 1) % c.buf.size();
        y += out;
      }
      for (AllPass& a : aps) {
        float b = a.buf[a.i];
        float o = -y + b;
        a.buf[a.i] = y + b * a.g;
        a.i = (a.i + 1) % a.buf.size();
        y = o;
      }
      wet[n] = y;
    }
  }
  return wet;
}

bool WriteWav(const std::string& path, const std::vector<float>& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVE", 1, 4, f);
  std::fwrite("fmt ", 1, 4, f);
  u32(16);
  u16(1);
  u16(1);
  u32(SampleRate);
  u32(SampleRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float v : s) {
    auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(q));
  }
  return std::fclose(f) == 0;
}

void Report(const std::vector<float>& s) {
  double sum = 0.0, peak = 0.0;
  std::vector<float> steps;
  steps.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    sum += double(s[i]) * s[i];
    peak = std::max(peak, double(std::fabs(s[i])));
    if (i + 1 < s.size()) steps.push_back(std::fabs(s[i + 1] - s[i]));
  }
  std::sort(steps.begin(), steps.end());
  auto pct = [&](double p) { return steps[static_cast<size_t>(p * (steps.size() - 1))]; };
  double seam = std::fabs(s.front() - s.back());
  std::printf("BPM %d, %d bars of %d beats, %d samples (%.3f s)\n", Bpm, Bars, BeatsPerBar, LoopSamples,
              double(LoopSamples) / SampleRate);
  std::printf("RMS %.1f dBFS, peak %.2f dBFS\n", 10.0 * std::log10(sum / s.size()), 20.0 * std::log10(peak));
  std::printf("seam step %.5f; steps: median %.5f, p99 %.5f, p99.9 %.5f, max %.5f\n", seam, pct(0.5), pct(0.99),
              pct(0.999), steps.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s out.wav\n", argv[0]);
    return 2;
  }
  LoopBuffer bass, mallet, reed, stabs, drums;
  RenderBass(bass);
  RenderTune(mallet, reed);
  RenderStabs(stabs);
  RenderDrums(drums);

  std::vector<float> mix(LoopSamples), send(LoopSamples);
  for (int i = 0; i < LoopSamples; ++i) {
    float tune = 0.38f * mallet.data[i] + 0.26f * reed.data[i];
    float keys = 0.16f * stabs.data[i];
    mix[i] = 0.42f * bass.data[i] + tune + keys + 0.30f * drums.data[i];
    send[i] = tune + keys + 0.08f * drums.data[i];
  }
  std::vector<float> wet = Room(send, 3);
  for (int i = 0; i < LoopSamples; ++i) mix[i] += 0.35f * wet[i];

  // Gentle saturation keeps the odd stacked peak from poking out, then level.
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  for (float& v : mix) v = std::tanh(1.2f * v / peak) / std::tanh(1.2f);
  peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  for (float& v : mix) v *= static_cast<float>(TargetPeak) / peak;

  Report(mix);
  if (!WriteWav(argv[1], mix)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
