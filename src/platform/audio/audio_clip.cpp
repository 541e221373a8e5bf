#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/audio/vorbis_guard.h"
#include "platform/log.h"
#include "platform/system/files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

extern "C" void VorbisReleaseLeftovers(void);  // stb_vorbis_impl.c

namespace plat {

namespace {

struct Pcm {
  std::vector<int16_t> interleaved;
  int channels = 0;
  int rate = 0;
};

// Floats to 16 bits; non-finite samples (a damaged stream) become silence, since one NaN in the
// mix would silence every voice playing with it.
int16_t Quantise(float v) { return std::isfinite(v) ? int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)) : 0; }

std::vector<int16_t> Quantise(const std::vector<float>& in) {
  std::vector<int16_t> out(in.size());
  std::transform(in.begin(), in.end(), out.begin(), [](float v) { return Quantise(v); });
  return out;
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The whole file, unless it cannot be read or is far larger than any music we ship.
std::optional<std::vector<unsigned char>> ReadAll(const std::filesystem::path& file) {
  constexpr std::uintmax_t MaxBytes = 64u << 20;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > MaxBytes) return std::nullopt;
  std::vector<unsigned char> bytes(size);
  std::FILE* f = OpenFile(file, "rb");
  if (!f) return std::nullopt;
  const bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<Pcm> DecodeOgg(const std::filesystem::path& file) {
  auto bytes = ReadAll(file);
  if (!bytes || !VorbisHeadersSafe(*bytes)) return std::nullopt;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes->data(), int(bytes->size()), &error, nullptr);
  if (!v) {
    VorbisReleaseLeftovers();  // a rejected header can leave tables behind
    return std::nullopt;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  Pcm pcm;
  pcm.channels = info.channels;
  pcm.rate = int(info.sample_rate);
  // The length comes from the last page's header, which may be damaged: reserve only up to a
  // sane length and let a longer stream grow the buffer as it decodes.
  constexpr unsigned MaxReservedFrames = 1u << 23;  // about three minutes at 44100
  const unsigned frames = std::min(stb_vorbis_stream_length_in_samples(v), MaxReservedFrames);
  pcm.interleaved.reserve(size_t(frames) * size_t(pcm.channels));
  std::vector<float> chunk(4096 * size_t(pcm.channels));
  for (;;) {
    int got = stb_vorbis_get_samples_float_interleaved(v, pcm.channels, chunk.data(), int(chunk.size()));
    if (got <= 0) break;
    std::transform(chunk.begin(), chunk.begin() + got * pcm.channels, std::back_inserter(pcm.interleaved),
                   [](float x) { return Quantise(x); });
  }
  stb_vorbis_close(v);
  VorbisReleaseLeftovers();
  if (pcm.channels <= 0 || pcm.rate <= 0 || pcm.interleaved.empty()) return std::nullopt;
  return pcm;
}

// Any SDL-readable layout to mono float at AudioClip::Rate.
std::optional<std::vector<float>> ToMono(const void* data, int bytes, SDL_AudioFormat format, int channels, int rate) {
  // Rates outside what any recording uses come from damaged headers: at 1 Hz the silent tail
  // below alone would resample to gigabytes, and near 10 MHz SDL's filter size overflows.
  constexpr int MinRate = 1000, MaxRate = 384000;
  if (channels <= 0 || rate < MinRate || rate > MaxRate) return std::nullopt;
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

// Mono at the mixer's rate decodes straight to 16 bits; anything else goes through the resampler.
std::optional<std::vector<int16_t>> LoadOgg(const std::filesystem::path& file) {
  auto pcm = DecodeOgg(file);
  if (!pcm) return std::nullopt;
  if (pcm->channels == 1 && pcm->rate == AudioClip::Rate) return std::move(pcm->interleaved);
  auto mono = ToMono(pcm->interleaved.data(), int(pcm->interleaved.size() * sizeof(int16_t)), AUDIO_S16SYS,
                     pcm->channels, pcm->rate);
  if (!mono) return std::nullopt;
  return Quantise(*mono);
}

// SDL allocates what a chunk header declares before reading it, so a damaged length can ask for
// gigabytes. Cut every declared length to the bytes the file really holds; a truncated file
// still plays what it has.
void ClampRiffChunks(std::vector<unsigned char>& b) {
  auto put = [&](size_t at, uint64_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  size_t first = 0;  // the first chunk after "WAVE"; SDL also takes files without the RIFF header
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0) {
    put(4, std::min<uint64_t>(Le32(&b[4]), b.size() - 8));
    first = 12;
  } else if (b.size() >= 4 && std::memcmp(b.data(), "WAVE", 4) == 0) {
    first = 4;
  } else {
    return;
  }
  for (size_t at = first; at + 8 <= b.size();) {
    const uint64_t length = std::min<uint64_t>(Le32(&b[at + 4]), b.size() - at - 8);
    put(at + 4, length);
    at += 8 + size_t(length) + size_t(length & 1);
  }
}

std::optional<std::vector<int16_t>> LoadWav(const std::filesystem::path& file) {
  auto bytes = ReadAll(file);
  if (!bytes) return std::nullopt;
  ClampRiffChunks(*bytes);
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return std::nullopt;
  auto mono = ToMono(buffer, int(length), spec.format, spec.channels, spec.freq);
  SDL_FreeWAV(buffer);
  if (!mono) return std::nullopt;
  return Quantise(*mono);
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : _name(std::move(name)), _samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _samples16(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  const std::string ext = LowerExtension(file);
  std::optional<std::vector<int16_t>> samples;
  if (ext == ".ogg")
    samples = LoadOgg(file);
  else if (ext == ".wav")
    samples = LoadWav(file);
  if (!samples) {
    Log::Warn("[Audio] Cannot decode " + PathToUtf8(file));
    return nullptr;
  }
  return Create(file.stem().string(), std::move(*samples));
}

}  // namespace plat
