// Measurements of a mono clip heard as a listener would: loudness over time, the strongest
// frequency in a stretch of it, and how evenly its energy spreads over the spectrum. Times are in
// milliseconds from the clip's start, so a test reads like a description of the sound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace mf_test {

inline constexpr double Pi = 3.14159265358979323846;

class Signal {
 public:
  explicit Signal(std::span<const float> samples, int rate = 44100) : _s(samples), _rate(rate) {}

  double LengthMs() const { return 1000.0 * static_cast<double>(_s.size()) / _rate; }
  size_t At(double ms) const {
    const double i = std::round(ms * _rate / 1000.0);
    return static_cast<size_t>(std::clamp(i, 0.0, static_cast<double>(_s.size())));
  }

  double Rms(double fromMs, double toMs) const {
    const size_t a = At(fromMs), b = At(toMs);
    if (b <= a) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(_s[i]) * _s[i];
    return std::sqrt(sum / double(b - a));
  }

  double Peak(double fromMs, double toMs) const {
    double peak = 0;
    for (size_t i = At(fromMs); i < At(toMs); ++i) peak = std::max(peak, double(std::fabs(_s[i])));
    return peak;
  }

  // Loudness (RMS) of consecutive frames of frameMs over the whole clip.
  std::vector<double> Loudness(double frameMs) const {
    std::vector<double> out;
    for (double t = 0; t + frameMs <= LengthMs() + 1e-9; t += frameMs) out.push_back(Rms(t, t + frameMs));
    return out;
  }

  // The energy of the sample-to-sample differences over twice the energy: 1 for white noise, near 0
  // for a smooth tone or a rumble. What it leaves above 0 in a noise clip is the noise's share.
  double Roughness(double fromMs, double toMs) const {
    const size_t a = At(fromMs), b = At(toMs);
    double diff = 0, energy = 0;
    for (size_t i = a + 1; i < b; ++i) {
      diff += (double(_s[i]) - _s[i - 1]) * (double(_s[i]) - _s[i - 1]);
      energy += double(_s[i]) * _s[i];
    }
    return energy > 0 ? diff / (2 * energy) : 0;
  }

  // Power at hz in [fromMs, toMs) under a Hann window (one Goertzel bin).
  double Power(double fromMs, double toMs, double hz) const { return PowerOf(Windowed(fromMs, toMs), hz); }

  // The strongest frequency between loHz and hiHz: a scan in steps of 1 %, then refined to 0.05 %.
  double StrongestHz(double fromMs, double toMs, double loHz = 40, double hiHz = 5000) const {
    const std::vector<double> x = Windowed(fromMs, toMs);
    auto best = [&](double lo, double hi, double ratio) {
      double bestHz = lo, bestPower = -1;
      for (double f = lo; f <= hi; f *= ratio)
        if (const double p = PowerOf(x, f); p > bestPower) {
          bestPower = p;
          bestHz = f;
        }
      return bestHz;
    };
    const double coarse = best(loHz, hiHz, 1.01);
    return best(coarse / 1.01, coarse * 1.01, 1.0005);
  }

  // Median over mean of the power on a 50 Hz grid from loHz to hiHz, summed over consecutive
  // windows of 1024 samples: near 1 for noise, near 0 where a few tones hold the energy.
  double Flatness(double fromMs, double toMs, double loHz = 100, double hiHz = 16000) const {
    const double windowMs = 1024.0 * 1000 / _rate;
    std::vector<double> power;
    for (double f = loHz; f <= hiHz; f += 50) power.push_back(0);
    for (double t = fromMs; t + windowMs <= toMs; t += windowMs) {
      const std::vector<double> x = Windowed(t, t + windowMs);
      for (size_t k = 0; k < power.size(); ++k) power[k] += PowerOf(x, loHz + 50.0 * double(k));
    }
    double mean = 0;
    for (double p : power) mean += p / double(power.size());
    if (mean <= 0) return 0;
    std::nth_element(power.begin(), power.begin() + power.size() / 2, power.end());
    return power[power.size() / 2] / mean;
  }

 private:
  std::vector<double> Windowed(double fromMs, double toMs) const {
    const size_t a = At(fromMs), b = At(toMs);
    std::vector<double> x;
    if (b <= a + 1) return x;
    for (size_t i = a; i < b; ++i)
      x.push_back((0.5 - 0.5 * std::cos(2 * Pi * double(i - a) / double(b - a - 1))) * _s[i]);
    return x;
  }
  double PowerOf(const std::vector<double>& x, double hz) const {
    if (x.size() < 2) return 0;
    const double c = 2 * std::cos(2 * Pi * hz / _rate);
    double s1 = 0, s2 = 0;
    for (double v : x) {
      const double s0 = v + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
  }

  std::span<const float> _s;
  int _rate;
};

}  // namespace mf_test
