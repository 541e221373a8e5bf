// Sound playback: effects by name on one source, the music loop on another, and the mute flags.
#include "audio/sfx.h"

#include <chrono>
#include <future>
#include <utility>

#include "platform/later.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/system/files.h"
#include "platform/worker.h"

Sfx* Sfx::Instance = nullptr;

namespace {
constexpr float EffectsVolume = 0.7f;
constexpr float MusicVolume = 0.34f;
constexpr size_t PlayedKept = 64;  // history for inspection; trimmed so it never grows without end

// The music decoding ahead of Init, and the file it is decoding.
struct MusicPrefetch {
  std::filesystem::path file;
  std::future<std::shared_ptr<plat::AudioClip>> clip;
  bool deferred = false;  // DeferMusic: the next Init leaves it to after the first frame
};
MusicPrefetch& Prefetched() {
  static MusicPrefetch p;
  return p;
}

std::optional<std::filesystem::path> MusicFile() {
  return plat::Resources::Find("Audio/bgm_kitchen_heist", {".ogg", ".wav"});
}

// The music, or nullptr; a decode that failed on the worker (out of memory) is told here, once,
// and the game goes on without music.
std::shared_ptr<plat::AudioClip> LoadMusic(const std::filesystem::path& file, bool& told) {
  MusicPrefetch& p = Prefetched();
  try {
    if (p.clip.valid() && p.file == file) return p.clip.get();
    return plat::AudioClip::Load(file);
  } catch (const std::exception& e) {
    plat::Log::Warn("[Sfx] Cannot load the music " + plat::PathToUtf8(file) + ": " + e.what() + "; playing without it");
    told = true;
    return nullptr;
  }
}
}  // namespace

void Sfx::PrefetchMusic() {
  auto file = MusicFile();
  if (!file || Prefetched().clip.valid()) return;
  Prefetched().file = *file;
  Prefetched().clip = plat::RunAsync([f = *file] { return plat::AudioClip::Load(f); });
}

void Sfx::Init() {
  Instance = this;
  _played.reserve(2 * PlayedKept);
  plat::Node* node = GetNode();
  if (!_sfx) {
    _sfx = node->AddComponent<plat::AudioSource>();
    _sfx->SetPlayOnStart(false);
    _sfx->SetVolume(EffectsVolume);
  }
  if (!_music) {
    _music = node->AddComponent<plat::AudioSource>();
    _music->SetPlayOnStart(false);
    _music->SetLoop(true);
    _music->SetVolume(MusicVolume);
  }
  _musicPending = std::exchange(Prefetched().deferred, false);
  _updates = 0;
  if (!_musicPending) JoinMusic();
  _clipsPending = plat::Later::Wanted();
  if (!_clipsPending) {
    BuildClips();
    return;
  }
  plat::Later::Add([] {
    if (Instance) Instance->JoinClips();
  });
}

void Sfx::JoinClips() {
  if (std::exchange(_clipsPending, false)) BuildClips();
}

void Sfx::SetVolumes(int musicPercent, int sfxPercent) {
  if (_music) _music->SetVolume(MusicVolume * float(musicPercent) / 100);
  if (_sfx) _sfx->SetVolume(EffectsVolume * float(sfxPercent) / 100);
}

void Sfx::DeferMusic() { Prefetched().deferred = true; }

void Sfx::JoinMusic() {
  _musicPending = false;
  auto file = MusicFile();
  bool told = false;
  std::shared_ptr<plat::AudioClip> bgm = file ? LoadMusic(*file, told) : nullptr;
  if (bgm)
    _music->SetClip(std::move(bgm));
  else if (!told)
    plat::Log::Warn("[Sfx] BGM clip missing");
}

void Sfx::Update() {
  if (!_musicPending) return;
  if (++_updates < 2) return;
  if (_updates == 2) PrefetchMusic();  // the second frame: the first is out
  auto& clip = Prefetched().clip;
  // Joins a missing file at once, for its warning.
  if (!clip.valid() || clip.wait_for(std::chrono::seconds(0)) == std::future_status::ready) JoinMusic();
}

void Sfx::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Sfx::PlayEffect(std::string_view key, float volume, float pitchJitter) {
  if (Instance) Instance->Play(key, volume, pitchJitter);
}

void Sfx::Play(std::string_view key, float volume, float pitchJitter) {
  if (_sfxMuted || !_sfx) return;
  JoinClips();
  auto it = _clips.find(key);
  if (it == _clips.end()) return;
  _sfx->SetPitch(1 + plat::Random::Range(-pitchJitter, pitchJitter));
  _sfx->PlayOneShot(it->second, volume);
  if (_played.size() >= 2 * PlayedKept) _played.erase(_played.begin(), _played.begin() + PlayedKept);
  _played.push_back(it->first);
}

void Sfx::PlayMusic() {
  if (_musicPending && !_musicMuted) JoinMusic();
  if (!_music || !_music->Clip() || _musicMuted || _music->IsPlaying()) return;
  _music->Play();
}

void Sfx::StopMusic() {
  if (_music && _music->IsPlaying()) _music->Stop();
}

void Sfx::SetMusicMuted(bool muted) {
  _musicMuted = muted;
  if (!_music) return;
  if (muted)
    _music->Pause();
  else
    PlayMusic();
  plat::Prefs::SetInt("sh_music", muted ? 1 : 0);
}

void Sfx::SetSfxMuted(bool muted) {
  _sfxMuted = muted;
  plat::Prefs::SetInt("sh_sfx", muted ? 1 : 0);
}

bool Sfx::MusicPlaying() const { return _music && _music->IsPlaying(); }

std::shared_ptr<plat::AudioClip> Sfx::Clip(const std::string& key) const {
  auto it = _clips.find(key);
  return it == _clips.end() ? nullptr : it->second;
}
