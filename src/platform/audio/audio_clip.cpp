#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace plat {

namespace {

struct Pcm {
  std::vector<float> interleaved;
  int channels = 0;
  int rate = 0;
};

std::optional<Pcm> DecodeOgg(const std::filesystem::path& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
  if (!v) return std::nullopt;
  stb_vorbis_info info = stb_vorbis_get_info(v);
  Pcm pcm;
  pcm.channels = info.channels;
  pcm.rate = int(info.sample_rate);
  const unsigned frames = stb_vorbis_stream_length_in_samples(v);
  pcm.interleaved.reserve(size_t(frames) * size_t(pcm.channels));
  std::vector<float> chunk(4096 * size_t(pcm.channels));
  for (;;) {
    int got = stb_vorbis_get_samples_float_interleaved(v, pcm.channels, chunk.data(), int(chunk.size()));
    if (got <= 0) break;
    pcm.interleaved.insert(pcm.interleaved.end(), chunk.begin(), chunk.begin() + got * pcm.channels);
  }
  stb_vorbis_close(v);
  if (pcm.channels <= 0 || pcm.rate <= 0 || pcm.interleaved.empty()) return std::nullopt;
  return pcm;
}

// Any SDL-readable layout to mono float at AudioClip::Rate.
std::optional<std::vector<float>> ToMono(const void* data, int bytes, SDL_AudioFormat format, int channels,
                                         int rate) {
  if (channels <= 0 || rate <= 0) return std::nullopt;
  SDL_AudioStream* stream = SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_F32SYS, 1, AudioClip::Rate);
  if (!stream) return std::nullopt;
  // The resampler keeps its last stretch back even when flushed: feed it silence past the end and
  // cut the result to the length the input really has.
  const int frameBytes = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  const int frames = frameBytes > 0 ? bytes / frameBytes : 0;
  const size_t wanted = size_t(int64_t(frames) * AudioClip::Rate / rate);
  std::vector<Uint8> tail(size_t(std::max(4096, rate / 4)) * size_t(frameBytes), format == AUDIO_U8 ? 0x80 : 0);
  std::vector<float> mono;
  bool ok = SDL_AudioStreamPut(stream, data, bytes) == 0 &&
            SDL_AudioStreamPut(stream, tail.data(), int(tail.size())) == 0 && SDL_AudioStreamFlush(stream) == 0;
  // The stream hands out what it has in pieces; keep asking until it is empty.
  while (ok) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available <= 0) break;
    const size_t at = mono.size();
    mono.resize(at + size_t(available) / sizeof(float) + 1);
    const int got = SDL_AudioStreamGet(stream, mono.data() + at, available);
    ok = got > 0;
    mono.resize(at + (ok ? size_t(got) / sizeof(float) : 0));
  }
  SDL_FreeAudioStream(stream);
  if (mono.size() > wanted) mono.resize(wanted);
  if (!ok || mono.empty()) return std::nullopt;
  return mono;
}

std::optional<std::vector<float>> LoadOgg(const std::filesystem::path& file) {
  auto pcm = DecodeOgg(file);
  if (!pcm) return std::nullopt;
  if (pcm->channels == 1 && pcm->rate == AudioClip::Rate) return std::move(pcm->interleaved);
  return ToMono(pcm->interleaved.data(), int(pcm->interleaved.size() * sizeof(float)), AUDIO_F32SYS,
                pcm->channels, pcm->rate);
}

std::optional<std::vector<float>> LoadWav(const std::filesystem::path& file) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) return std::nullopt;
  auto mono = ToMono(buffer, int(length), spec.format, spec.channels, spec.freq);
  SDL_FreeWAV(buffer);
  return mono;
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : _name(std::move(name)), _samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  const std::string ext = LowerExtension(file);
  std::optional<std::vector<float>> samples;
  if (ext == ".ogg") samples = LoadOgg(file);
  else if (ext == ".wav") samples = LoadWav(file);
  if (!samples) {
    Log::Warn("[Audio] Cannot decode " + file.string());
    return nullptr;
  }
  return Create(file.stem().string(), std::move(*samples));
}

}  // namespace plat
