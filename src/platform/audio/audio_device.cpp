#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <string>

#include "platform/audio/mixer.h"
#include "platform/log.h"
#include "platform/services.h"

namespace plat {

// A run's device: a fresh run makes its own one attempt, and closes what it opened when it ends.
struct AudioDeviceState {
  SDL_AudioDeviceID id = 0;
  int channels = 0;
  bool autoOpen = true;
  bool autoTried = false;
  bool warned = false;
  ~AudioDeviceState() { Shut(); }
  void Shut() {
    if (id == 0) return;
    const bool up = SDL_WasInit(SDL_INIT_AUDIO) != 0;  // SDL_Quit may have closed it already
    if (up) SDL_CloseAudioDevice(id);                  // returns once the callback has finished for good
    id = 0;
    channels = 0;
    Mixer::Get().DetachDevice();
    if (up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

namespace {
AudioDeviceState& D() { return Services::Active().Get<AudioDeviceState>(); }

bool Fail(const std::string& why) {
  AudioDeviceState& d = D();
  if (!d.warned) Log::Warn("[Audio] No sound output (" + why + "); running silent");
  d.warned = true;
  return false;
}
}  // namespace

// SDL's audio thread: it reads the device it was given, never the active services.
void AudioDevice::Callback(void* user, unsigned char* stream, int bytes) {
  const int open = static_cast<const AudioDeviceState*>(user)->channels;
  const int channels = open > 0 ? open : 1;
  const int frames = bytes / int(sizeof(float) * channels);
  Mixer::Get().MixToDevice(reinterpret_cast<float*>(stream), frames, channels);
}

bool AudioDevice::Open() {
  CheckLost();
  AudioDeviceState& d = D();
  if (d.id != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = Mixer::Rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = &d;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts our float stereo to whatever the hardware takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(why);
  }
  d.id = device;
  d.channels = have.channels;
  Mixer::Get().AttachDevice(device);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioDevice::Close() {
  CheckLost();
  D().Shut();
}

bool AudioDevice::IsOpen() {
  CheckLost();
  return D().id != 0;
}

int AudioDevice::Channels() { return IsOpen() ? D().channels : 0; }

void AudioDevice::SetAutoOpen(bool autoOpen) { D().autoOpen = autoOpen; }

void AudioDevice::OpenForSources() {
  AudioDeviceState& d = D();
  if (!d.autoOpen || d.autoTried) return;
  d.autoTried = true;
  Open();
}

void AudioDevice::CheckLost() {
  AudioDeviceState& d = D();
  if (d.id == 0 || SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
  // SDL_Quit closed the device and joined its thread; the mixer is ours alone again.
  d.id = 0;
  d.channels = 0;
  Mixer::Get().DetachDevice();
}

}  // namespace plat
