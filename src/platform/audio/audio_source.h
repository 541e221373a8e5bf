// A sound emitter attached to a node: its own clip (Play, Pause, Stop) plus any number of
// overlapping one-shots, all scaled by its volume and resampled by its pitch.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/scene.h"

namespace plat {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  float Volume() const { return _volume; }  // 0..1
  void SetVolume(float volume);
  float Pitch() const { return _pitch; }  // playback rate, 1 = as recorded
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }  // repeats its own clip
  void SetLoop(bool loop);
  bool PlayOnStart() const { return _playOnStart; }  // plays its clip when the scene starts it
  void SetPlayOnStart(bool playOnStart) { _playOnStart = playOnStart; }
  const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }

  void Play();  // its clip from the start
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Pause();  // holds every voice of this source
  void UnPause();
  void Stop();             // ends its clip and its one-shots
  bool IsPlaying() const;  // its own clip sounds (not paused)
  bool IsPaused() const { return _paused; }

 protected:
  void Start() override;
  void OnDisable() override;  // a disabled source falls silent

 private:
  void SendParams();

  int _slot = -1;  // mixer slot, -1 when none was free
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _paused = false;
  bool _playOnStart = false;
  uint32_t _mainGen = 0;  // generation of the last Play, 0 = stopped
  std::shared_ptr<AudioClip> _clip;
};

}  // namespace plat
