/*
 * Turns a component's sound controls into calls on one mixer slot, taken in the constructor and
 * given back in the destructor. The setters clamp or store a value and then send all four
 * parameters together, while Play keeps the generation it gets so that IsPlaying can ask whether
 * that start has ended. Without a slot, nothing reaches the mixer.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace plat {

AudioSource::AudioSource() {
  AudioDevice::OpenForSources();
  _slot = Mixer::Get().AcquireSlot();
  // A reused slot still holds its last owner's parameters, so these replace them before a voice
  // starts.
  SendParams();
}

AudioSource::~AudioSource() {
  if (_slot >= 0) Mixer::Get().ReleaseSlot(_slot);
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  SendParams();
}

void AudioSource::SetPitch(float pitch) {
  _pitch = std::clamp(pitch, 0.0f, Mixer::MaxPitch);
  SendParams();
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  SendParams();
}

void AudioSource::Play() {
  if (_slot < 0) return;
  if (!_clip) {
    Stop();
    return;
  }
  if (_paused) {
    _paused = false;
    SendParams();
  }
  _mainGen = Mixer::Get().PlayMain(_slot, _clip);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (_slot < 0 || !clip) return;
  Mixer::Get().PlayOneShot(_slot, clip, std::max(0.0f, volumeScale));
}

void AudioSource::Pause() {
  if (_paused) return;
  _paused = true;
  SendParams();
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  SendParams();
}

// Clearing the generation makes IsPlaying false at once, before the mixer has acted.
void AudioSource::Stop() {
  _mainGen = 0;
  if (_slot >= 0) Mixer::Get().StopSlot(_slot);
}

bool AudioSource::IsPlaying() const {
  if (_slot < 0 || _mainGen == 0 || _paused) return false;
  return !Mixer::Get().MainFinished(_slot, _mainGen);
}

void AudioSource::Start() {
  if (_playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SendParams() {
  if (_slot < 0) return;
  Mixer::Get().SendParams(_slot, Mixer::SlotParams{_volume, _pitch, _loop, _paused});
}

}  // namespace plat
