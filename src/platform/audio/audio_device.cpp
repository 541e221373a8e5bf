#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <string>

#include "platform/audio/mixer.h"
#include "platform/log.h"

namespace plat {

namespace {
SDL_AudioDeviceID s_device = 0;
int s_channels = 0;
bool s_autoOpen = true;
bool s_autoTried = false;
bool s_warned = false;

bool Fail(const std::string& why) {
  if (!s_warned) Log::Warn("[Audio] No sound output (" + why + "); running silent");
  s_warned = true;
  return false;
}
}  // namespace

void AudioDevice::Callback(void*, unsigned char* stream, int bytes) {
  const int channels = s_channels > 0 ? s_channels : 1;
  const int frames = bytes / int(sizeof(float) * channels);
  Mixer::Get().MixToDevice(reinterpret_cast<float*>(stream), frames, channels);
}

bool AudioDevice::Open() {
  CheckLost();
  if (s_device != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = Mixer::Rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts our float stereo to whatever the hardware takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(why);
  }
  s_device = device;
  s_channels = have.channels;
  Mixer::Get().AttachDevice(device);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioDevice::Close() {
  CheckLost();
  if (s_device == 0) return;
  SDL_CloseAudioDevice(s_device);  // returns once the callback has finished for good
  s_device = 0;
  s_channels = 0;
  Mixer::Get().DetachDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::IsOpen() {
  CheckLost();
  return s_device != 0;
}

int AudioDevice::Channels() { return IsOpen() ? s_channels : 0; }

void AudioDevice::SetAutoOpen(bool autoOpen) { s_autoOpen = autoOpen; }

void AudioDevice::OpenForSources() {
  if (!s_autoOpen || s_autoTried) return;
  s_autoTried = true;
  Open();
}

void AudioDevice::CheckLost() {
  if (s_device == 0 || SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
  // SDL_Quit closed the device and joined its thread; the mixer is ours alone again.
  s_device = 0;
  s_channels = 0;
  Mixer::Get().DetachDevice();
}

}  // namespace plat
