// A sound clip: one channel of float samples at 44100 per second, shared by every voice playing it.
#pragma once

#include <atomic>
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
  // Decodes an OGG Vorbis or WAV file to mono at Rate; nullptr plus one warning when it cannot.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

  AudioClip(std::string name, std::vector<float> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return _name; }           // clip name
  int SampleCount() const { return static_cast<int>(_samples.size()); }
  int Channels() const { return 1; }                          // always mono
  int Frequency() const { return Rate; }                      // samples per second
  float Length() const { return float(_samples.size()) / Rate; }  // seconds
  const float* Data() const { return _samples.data(); }      // SampleCount() floats
  const std::vector<float>& Samples() const { return _samples; }

 private:
  friend class Mixer;
  std::string _name;
  std::vector<float> _samples;
  std::atomic<int> _voiceRefs{0};  // voices (and queued starts) using it; the mixer frees only at 0
  bool _retained = false;          // already in the mixer's keep-alive list (main thread only)
};

}  // namespace plat
