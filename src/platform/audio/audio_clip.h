// A sound clip: one channel of samples at 44100 per second, shared by every voice playing it.
// Clips made in code hold floats; clips loaded from files hold 16-bit samples (what the files
// carry, at half the memory: the music is the largest thing the game keeps).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class AudioClip {
 public:
  static constexpr int Rate = 44100;

  // Wraps a mono buffer already at Rate.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples);
  // Decodes an OGG Vorbis or WAV file to 16-bit mono at Rate; nullptr plus one warning when it cannot.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

  AudioClip(std::string name, std::vector<float> samples);
  AudioClip(std::string name, std::vector<int16_t> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return _name; }  // clip name
  int SampleCount() const { return static_cast<int>(_samples.size() + _samples16.size()); }
  int Channels() const { return 1; }                              // always mono
  int Frequency() const { return Rate; }                          // samples per second
  float Length() const { return float(SampleCount()) / Rate; }    // seconds
  const float* Data() const { return _samples.data(); }           // SampleCount() floats; nullptr when 16-bit
  const int16_t* Data16() const { return _samples16.data(); }     // SampleCount() samples; nullptr when float
  const std::vector<float>& Samples() const { return _samples; }  // empty when 16-bit
  float Sample(int i) const {
    return _samples16.empty() ? _samples[size_t(i)] : float(_samples16[size_t(i)]) / 32768.0f;
  }

 private:
  friend class Mixer;
  std::string _name;
  std::vector<float> _samples;
  std::vector<int16_t> _samples16;
  std::atomic<int> _voiceRefs{0};  // voices (and queued starts) using it; the mixer frees only at 0
  bool _retained = false;          // already in the mixer's keep-alive list (main thread only)
};

}  // namespace plat
