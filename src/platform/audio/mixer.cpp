/*
 * Mixes clips into mono float blocks, with the state of voices and slots changed only by commands.
 * While a device is attached, Submit queues them in a ring and the device callback drains it
 * before each block; otherwise Submit applies them on the spot and Render does the mixing. Results
 * travel back through atomics: the generation that last finished in each slot, the voice
 * references of each clip and the number of active voices.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/log.h"

namespace plat {

namespace {
constexpr uint64_t One = uint64_t(1) << 32;  // 1.0 in 32.32 fixed point
constexpr uint64_t FracMask = One - 1;
constexpr float FracScale = 1.0f / 4294967296.0f;
}  // namespace

Mixer& Mixer::Get() {
  static Mixer* mixer = new Mixer();  // leaked on purpose: the audio thread may run past static teardown
  return *mixer;
}

Mixer::Mixer() {
  for (auto& f : _finished) f.store(0, std::memory_order_relaxed);
  _retained.reserve(MaxVoices * 2);  // a one-shot in play never grows the list
}

// ---- main thread -------------------------------------------------------------------------------

int Mixer::AcquireSlot() {
  for (int i = 0; i < MaxSources; ++i) {
    if (_slotUsed[i]) continue;
    _slotUsed[i] = true;
    return i;
  }
  if (!_warnedSlots) Log::Warn("[Audio] Too many audio sources; the extra ones stay silent");
  _warnedSlots = true;
  return -1;
}

void Mixer::ReleaseSlot(int slot) {
  if (slot < 0 || slot >= MaxSources) return;
  // The stop is submitted before the slot becomes free, so it cannot cut off sounds the next owner
  // starts.
  StopSlot(slot);
  _slotUsed[slot] = false;
}

void Mixer::SendParams(int slot, const SlotParams& p) {
  Command c(Op::Params, slot);
  c.volume = p.volume;
  c.pitch = p.pitch;
  c.loop = p.loop;
  c.paused = p.paused;
  Submit(c);
}

uint32_t Mixer::PlayMain(int slot, const std::shared_ptr<AudioClip>& clip) {
  uint32_t gen = _nextGen++;
  // Zero is skipped on wrap-around because AudioSource uses it for "stopped" and _finished starts
  // out with it.
  if (_nextGen == 0) _nextGen = 1;
  // The command carries a bare pointer, so the clip must be retained before it is submitted.
  Retain(clip);
  Command c(Op::PlayMain, slot);
  c.clip = clip.get();
  c.gen = gen;
  Submit(c);
  return gen;
}

void Mixer::PlayOneShot(int slot, const std::shared_ptr<AudioClip>& clip, float scale) {
  Retain(clip);
  Command c(Op::OneShot, slot);
  c.clip = clip.get();
  c.scale = scale;
  Submit(c);
}

void Mixer::StopSlot(int slot) { Submit(Command(Op::Stop, slot)); }

// True only for the generation that ended last. If start 6 replaces 5, ending the old voice stores
// 5, and a query for 6 stays false until its own voice ends. The slot must be valid; it is not
// checked here.
bool Mixer::MainFinished(int slot, uint32_t gen) const {
  return _finished[slot].load(std::memory_order_acquire) == gen;
}

void Mixer::Retain(const std::shared_ptr<AudioClip>& clip) {
  clip->_voiceRefs.fetch_add(1, std::memory_order_relaxed);
  if (!clip->_retained) {
    clip->_retained = true;
    _retained.push_back(clip);
  }
  if (++_submits % 64 == 0) CollectClips();
}

void Mixer::CollectClips() {
  std::erase_if(_retained, [](const std::shared_ptr<AudioClip>& c) {
    // A use count of 1 means only this list still owns the clip. The acquire pairs with the
    // release in EndVoice, so a voice's last reads of the samples come before the clip is freed.
    if (c.use_count() > 1 || c->_voiceRefs.load(std::memory_order_acquire) > 0) return false;
    c->_retained = false;
    return true;
  });
}

void Mixer::Submit(const Command& c) {
  // If SDL has shut audio down, this detaches the device first, and the command is applied
  // directly instead of waiting in a queue nobody drains.
  AudioDevice::CheckLost();
  if (!_threaded) {
    Apply(c);
    _activeVoices.store(_voiceCount, std::memory_order_release);
    return;
  }
  uint32_t tail = _tail.load(std::memory_order_relaxed);
  // Both counters run freely and wrap; the unsigned difference stays right, as tail 3 minus head
  // 4294967294 gives 5 waiting. The index mask needs QueueSize to be a power of two.
  if (tail - _head.load(std::memory_order_acquire) < QueueSize) {
    _queue[tail & (QueueSize - 1)] = c;
    // Published only after the entry is written, so the reader cannot see a half-filled command.
    _tail.store(tail + 1, std::memory_order_release);
    return;
  }
  // The audio thread is not keeping up: hold it off for a moment and catch up here.
  SDL_LockAudioDevice(_device);
  // Older commands go first, or a queued stop could end the sound this one starts.
  Drain();
  Apply(c);
  _activeVoices.store(_voiceCount, std::memory_order_release);
  SDL_UnlockAudioDevice(_device);
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  // The voices belong to the audio thread now, so the caller gets silence and no position moves.
  if (_threaded) {
    std::fill(out, out + frames, 0.0f);
    return;
  }
  MixBlock(out, frames);
}

// ---- device ------------------------------------------------------------------------------------

void Mixer::AttachDevice(SDL_AudioDeviceID device) {
  _device = device;
  _threaded = true;
}

void Mixer::DetachDevice() {
  _threaded = false;
  _device = 0;
  Drain();  // the callback has stopped: whatever it had not read yet is applied here
}

void Mixer::MixToDevice(float* out, int frames, int channels) {
  while (frames > 0) {
    int n = std::min(frames, ScratchFrames);
    MixBlock(_scratch, n);
    for (int i = 0; i < n; ++i) {
      // Clamped after summing: two voices at 0.8 add up to 1.6 and go out as 1.0. Render leaves
      // its sums unclamped.
      float s = std::clamp(_scratch[i], -1.0f, 1.0f);
      for (int ch = 0; ch < channels; ++ch) *out++ = s;
    }
    frames -= n;
  }
}

// ---- audio thread ------------------------------------------------------------------------------

void Mixer::Drain() {
  uint32_t head = _head.load(std::memory_order_relaxed);
  uint32_t tail = _tail.load(std::memory_order_acquire);
  for (; head != tail; ++head) Apply(_queue[head & (QueueSize - 1)]);
  // Moving the head only after the commands are applied keeps the producer from overwriting
  // entries still being read.
  _head.store(head, std::memory_order_release);
  _activeVoices.store(_voiceCount, std::memory_order_release);
}

void Mixer::MixBlock(float* out, int frames) {
  Drain();
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : _voices) {
    if (!v.clip) continue;
    const SlotParams& p = _params[v.slot];
    // A paused voice is skipped but keeps its position and its clip reference, so it resumes where
    // it stopped.
    if (!p.paused && !MixVoice(v, p, out, frames)) EndVoice(v);
  }
  _activeVoices.store(_voiceCount, std::memory_order_release);
}

void Mixer::Apply(const Command& c) {
  switch (c.op) {
    case Op::Params: _params[c.slot] = SlotParams{c.volume, c.pitch, c.loop, c.paused}; return;
    case Op::Stop:
      for (Voice& v : _voices)
        if (v.clip && v.slot == c.slot) EndVoice(v);
      return;
    // Replaces only the slot's main voice; its one-shots play on, whereas Stop ends both.
    case Op::PlayMain:
      for (Voice& v : _voices)
        if (v.clip && v.slot == c.slot && v.main) EndVoice(v);
      break;
    case Op::OneShot: break;
  }
  // An empty clip must not become a voice: it would end another for nothing, and looping it would
  // divide by a zero length in MixSamples.
  Voice* v = c.clip->SampleCount() > 0 ? FreeVoice() : nullptr;
  if (!v) {  // nothing to play or no room: it ends before it starts
    // Reported as finished at once, or IsPlaying would wait for a voice that never began.
    if (c.op == Op::PlayMain) _finished[c.slot].store(c.gen, std::memory_order_release);
    c.clip->_voiceRefs.fetch_sub(1, std::memory_order_release);
    return;
  }
  *v = Voice{};
  v->clip = c.clip;
  v->data = c.clip->Data();
  v->data16 = c.clip->Data16();
  v->length = uint64_t(c.clip->SampleCount());
  v->scale = c.scale;
  v->slot = c.slot;
  v->main = c.op == Op::PlayMain;
  v->gen = c.gen;
  v->serial = ++_serial;
  ++_voiceCount;
}

// Prefers an unused voice, then ends the one-shot with the lowest serial: of 7, 4 and 9 it takes
// 4. Null when main voices fill the pool.
Mixer::Voice* Mixer::FreeVoice() {
  Voice* oldest = nullptr;
  for (Voice& v : _voices) {
    if (!v.clip) return &v;
    if (!v.main && (!oldest || v.serial < oldest->serial)) oldest = &v;
  }
  if (oldest) EndVoice(*oldest);  // never steal a source's own clip (the music)
  return oldest;
}

void Mixer::EndVoice(Voice& v) {
  if (v.main) _finished[v.slot].store(v.gen, std::memory_order_release);
  // Gives back the reference Retain took. The main thread may free the clip from here on, so it
  // must not be touched afterwards.
  v.clip->_voiceRefs.fetch_sub(1, std::memory_order_release);
  v.clip = nullptr;
  --_voiceCount;
}

// Adds frames of one voice into out, resampled by the source's pitch with linear interpolation.
// Returns false once a non-looping voice has run past its last sample.
bool Mixer::MixVoice(Voice& v, const SlotParams& p, float* out, int frames) {
  const float gain = p.volume * v.scale;
  // One-shots end after one pass even when their source loops.
  const bool loop = v.main && p.loop;
  if (v.data16) return MixSamples(v, v.data16, gain / 32768.0f, p.pitch, loop, out, frames);
  return MixSamples(v, v.data, gain, p.pitch, loop, out, frames);
}

// The mix for one sample type; gain includes the type's scale to -1..1.
template <typename T>
bool Mixer::MixSamples(Voice& v, const T* d, float gain, float pitch, bool loop, float* out, int frames) {
  // Source samples to advance per output frame, in 32.32 fixed point: pitch 1.5 gives 1.5 * 2^32.
  const uint64_t step = uint64_t(double(std::clamp(pitch, 0.0f, MaxPitch)) * double(One));
  const uint64_t end = v.length << 32;
  int k = 0;
  while (k < frames) {
    if (v.pos >= end) {
      if (!loop) return false;
      // Wrapping keeps the overshoot, so the loop has no jump in phase: position 100.5 in a clip
      // of 100 samples becomes 0.5.
      v.pos %= end;
    }
    const uint64_t i = v.pos >> 32;
    if (step == One && (v.pos & FracMask) == 0) {  // unit pitch on a sample: a plain scaled copy
      const int n = int(std::min<uint64_t>(uint64_t(frames - k), v.length - i));
      const T* src = d + i;
      float* dst = out + k;
      for (int j = 0; j < n; ++j) dst[j] += float(src[j]) * gain;
      k += n;
      v.pos += uint64_t(n) << 32;
      continue;
    }
    if (i + 1 < v.length) {  // a run whose both neighbours lie inside the clip
      const uint64_t limit = (v.length - 1) << 32;
      // Rounds up to count the steps that start before the last sample. With 5 samples, position 1
      // and step 1.5 that is 2 (at 1 and 2.5); position 4 is left to the code below. A step of 0
      // would divide by zero, and simply holds its place for the whole block.
      const uint64_t room = step == 0 ? uint64_t(frames - k) : (limit - v.pos + step - 1) / step;
      const int n = int(std::min<uint64_t>(uint64_t(frames - k), room));
      uint64_t pos = v.pos;
      for (int j = 0; j < n; ++j, pos += step) {
        const uint64_t idx = pos >> 32;
        const float f = float(uint32_t(pos & FracMask)) * FracScale;
        const float a = float(d[idx]);
        out[k + j] += (a + (float(d[idx + 1]) - a) * f) * gain;
      }
      v.pos = pos;
      k += n;
      continue;
    }
    // The last sample leans toward the loop's start, or toward silence.
    const float f = float(uint32_t(v.pos & FracMask)) * FracScale;
    const float a = float(d[i]);
    const float b = loop ? float(d[0]) : 0.0f;
    out[k++] += (a + (b - a) * f) * gain;
    v.pos += step;
  }
  // Reports a voice that ended exactly with the block now, not one block later.
  return loop || v.pos < end;
}

}  // namespace plat
