// The software mixer: a fixed pool of voices summed into one mono stream at 44100 per second.
//
// The main thread talks to it only through commands: a lock-free single-producer queue while the
// audio device pulls from it (should it ever fill, the main thread locks the device for a moment
// and catches up), applied at once while no device runs. The audio thread owns the voices and
// never allocates. Clips stay alive in a keep-alive list until no voice plays them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

typedef uint32_t SDL_AudioDeviceID;

namespace plat {

class Mixer {
 public:
  static constexpr int Rate = AudioClip::Rate;
  static constexpr int MaxVoices = 32;   // one-shots beyond this steal the oldest one-shot
  static constexpr int MaxSources = 64;  // sources beyond this stay silent
  static constexpr float MaxPitch = 8.0f;

  // The process-wide mixer; never destroyed, so a running audio thread cannot outlive it.
  static Mixer& Get();

  // Mixes the next frames into out (mono) and advances every voice. Drives the mixer while no
  // device is open (tests, tools); while a device pulls from it, writes silence and changes nothing.
  void Render(float* out, int frames);
  // Voices started and not yet ended (paused ones included), as of the last command or mix.
  int ActiveVoices() const { return _activeVoices.load(std::memory_order_acquire); }
  // Frees the clips that only the mixer still holds and that no voice plays any more.
  void CollectClips();

 private:
  friend class AudioSource;
  friend struct AudioDevice;
  friend struct AudioDeviceState;

  enum class Op : uint8_t { Params, PlayMain, OneShot, Stop };
  struct Command {
    Command() = default;
    Command(Op o, int s) : op(o), slot(int16_t(s)) {}
    Op op = Op::Params;
    bool loop = false;
    bool paused = false;
    int16_t slot = 0;
    float volume = 1, pitch = 1, scale = 1;
    uint32_t gen = 0;
    AudioClip* clip = nullptr;
  };
  struct SlotParams {
    float volume = 1, pitch = 1;
    bool loop = false, paused = false;
  };
  struct Voice {
    AudioClip* clip = nullptr;    // nullptr = free
    const float* data = nullptr;  // one of these two holds the samples
    const int16_t* data16 = nullptr;
    uint64_t length = 0;  // samples
    uint64_t pos = 0;     // 32.32 fixed point sample position
    float scale = 1;
    int16_t slot = 0;
    bool main = false;  // the source's own clip (Play) rather than a one-shot
    uint32_t gen = 0;
    uint64_t serial = 0;  // start order, for stealing the oldest
  };
  static constexpr uint32_t QueueSize = 1024;  // power of two
  static constexpr int ScratchFrames = 1024;

  Mixer();

  // Main thread side (AudioSource).
  int AcquireSlot();
  void ReleaseSlot(int slot);
  void SendParams(int slot, const SlotParams& p);
  uint32_t PlayMain(int slot, const std::shared_ptr<AudioClip>& clip);
  void PlayOneShot(int slot, const std::shared_ptr<AudioClip>& clip, float scale);
  void StopSlot(int slot);
  bool MainFinished(int slot, uint32_t gen) const;
  void Submit(const Command& c);
  void Retain(const std::shared_ptr<AudioClip>& clip);

  // Device side (AudioDevice): the callback thread starts or stops pulling.
  void AttachDevice(SDL_AudioDeviceID device);
  void DetachDevice();
  void MixToDevice(float* out, int frames, int channels);

  // Audio thread side (or the main thread while no device runs).
  void MixBlock(float* out, int frames);
  void Drain();
  void Apply(const Command& c);
  Voice* FreeVoice();
  void EndVoice(Voice& v);
  bool MixVoice(Voice& v, const SlotParams& p, float* out, int frames);
  template <typename T>
  static bool MixSamples(Voice& v, const T* d, float gain, float pitch, bool loop, float* out, int frames);

  // Queue, written by the main thread and read by the audio thread.
  Command _queue[QueueSize];
  std::atomic<uint32_t> _head{0};  // next to read
  std::atomic<uint32_t> _tail{0};  // next to write

  // Audio thread state.
  Voice _voices[MaxVoices];
  SlotParams _params[MaxSources];
  uint64_t _serial = 0;
  int _voiceCount = 0;
  float _scratch[ScratchFrames];

  // Shared feedback.
  std::atomic<uint32_t> _finished[MaxSources];  // last main generation that ended, per slot
  std::atomic<int> _activeVoices{0};

  // Main thread state.
  bool _threaded = false;
  SDL_AudioDeviceID _device = 0;
  bool _slotUsed[MaxSources] = {};
  bool _warnedSlots = false;
  uint32_t _nextGen = 1;
  uint32_t _submits = 0;
  std::vector<std::shared_ptr<AudioClip>> _retained;
};

}  // namespace plat
