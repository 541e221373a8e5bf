// The game's one sound player: effects synthesized at start-up and played by name with a little
// pitch jitter, the looping background music, and the two stored mute flags.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene.h"

class Sfx : public plat::Behaviour {
 public:
  static constexpr int Rate = 44100;         // samples per second of every clip
  static constexpr uint32_t RngSeed = 7777;  // seed of the synthesis noise
  enum class Wave : int32_t { Square = 0, Sine = 1, Triangle = 2 };

  static Sfx* Instance;  // the one player, set by Init
  using ClipTable = std::map<std::string, std::shared_ptr<plat::AudioClip>, std::less<>>;

  // ---- playback (sfx.cpp)
  void Init();                  // sources, music clip, clip table
  static void PrefetchMusic();  // decodes the music on a worker thread for Init
  // Init then leaves the music to a worker started once the first frame is out (it is first
  // heard when play begins, and would only compete with the start for the processor); it joins
  // in the frame it is ready, or at once when something wants it sooner.
  static void DeferMusic();
  // Synthesizes the clip table on a worker thread for the first BuildClips; nothing else may draw
  // on the noise generator until that has run. Without worker threads (plat::Later::Wanted) Init
  // leaves the table to a job after the first frame instead, or to the first effect played.
  static void PrefetchClips();
  void Play(std::string_view key, float volume = 1, float pitchJitter = 0.05f);
  // The one way the game plays an effect: through the player when there is one, silent without
  // (rules tests, tools).
  static void PlayEffect(std::string_view key, float volume, float pitchJitter);
  void PlayMusic();  // starts the loop unless muted or already on
  void StopMusic();
  void SetMusicMuted(bool muted);  // pauses or restarts the loop; stores sh_music
  void SetSfxMuted(bool muted);    // stores sh_sfx
  // The player's volumes in percent; muting stays apart from them.
  void SetVolumes(int musicPercent, int sfxPercent);
  bool MusicMuted() const { return _musicMuted; }
  bool SfxMuted() const { return _sfxMuted; }
  bool MusicPlaying() const;  // the loop is sounding

  // ---- inspection
  std::shared_ptr<plat::AudioClip> Clip(const std::string& key) const;  // nullptr when unknown or not made yet
  size_t ClipCount() const { return _clips.size(); }
  plat::AudioSource* EffectsSource() const { return _sfx; }
  plat::AudioSource* MusicSource() const { return _music; }
  const std::vector<std::string>& Played() const { return _played; }  // recent effects, newest last

  // ---- synthesis (sfx_synth.cpp); phases are in cycles, times in seconds
  static float Square(float phase);  // +0.5 / -0.5 by the sign of the sine
  static float Sine(float phase);
  static float Tri(float phase);                                   // triangle in -1..1
  static float Saw(float phase);                                   // sawtooth in -1..1
  static float Noise();                                            // uniform in -1..1, from Rng
  static float Env(float local, float duration, float decayRate);  // attack, decay, release
  static float Arp(float t, std::span<const float> notes, float noteDur, float vol, float ring = 0,
                   Wave wave = Wave::Square);  // one sample of a note sequence
  template <typename Sampler>
  static std::shared_ptr<plat::AudioClip> Make(std::string name, float duration, Sampler&& sampler);
  void BuildClips();              // renders and registers the thirteen clips
  static ClipTable Synthesize();  // the thirteen clips, from the shared generator
  static std::mt19937& Rng();     // the noise generator, seeded once

 protected:
  void Update() override;  // a deferred music clip joins when ready
  void OnDestroy() override;

 private:
  plat::AudioSource* _sfx = nullptr;    // effects, all as one-shots
  plat::AudioSource* _music = nullptr;  // the background loop
  ClipTable _clips;
  void JoinMusic();  // the deferred music, waited for if need be
  void JoinClips();  // the clip table left for later, made now if it is not yet
  bool _clipsPending = false;
  bool _musicMuted = false;
  bool _musicPending = false;  // deferred and not joined yet
  int _updates = 0;            // frames seen while the music is pending
  bool _sfxMuted = false;
  std::vector<std::string> _played;
};

// Renders sampler(t) for t = i / Rate into a clip of at least 16 samples, clamped and scaled by 0.9.
template <typename Sampler>
std::shared_ptr<plat::AudioClip> Sfx::Make(std::string name, float duration, Sampler&& sampler) {
  int n = static_cast<int>(duration * static_cast<float>(Rate));
  if (n <= 16) n = 16;
  std::vector<float> samples(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = sampler(static_cast<float>(i) / static_cast<float>(Rate));
    samples[static_cast<size_t>(i)] = std::clamp(v, -1.0f, 1.0f) * 0.9f;
  }
  return plat::AudioClip::Create(std::move(name), std::move(samples));
}
