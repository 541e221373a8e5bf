#include "game/settings_store.h"

#include <string>
#include <vector>

#include "audio/sfx.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace {
using plat::Prefs;

// One stored integer: its key, its value and the steps it moves in (the prefs' rules keep the range).
struct Field {
  std::string key;
  int value = 0;
  int step = 1;
};

std::string KeyName(const char* kind, Action a) { return std::string("sh_set_") + kind + std::to_string(int(a)); }

std::vector<Field> Encode(const Settings& s) {
  std::vector<Field> f{{"sh_set_music", s.musicVolume, 10},  {"sh_set_sfx", s.sfxVolume, 10},
                       {"sh_set_speed", s.speedPercent, 25}, {"sh_set_shake", s.screenShake},
                       {"sh_set_calm", s.reducedMotion},     {"sh_set_cues", s.colourCues},
                       {"sh_set_touch", int(s.touchSize)},   {"sh_set_left", s.leftHanded}};
  for (int i = 0; i < ActionCount; ++i) f.push_back({KeyName("key", Action(i)), int(s.keys.KeyOf(Action(i)))});
  for (int i = 0; i < ActionCount; ++i)
    if (const auto pad = s.keys.PadOf(Action(i))) f.push_back({KeyName("pad", Action(i)), int(*pad)});
  return f;
}

// The fields back in Encode's order. Two actions on one key (a file edited by hand) leave the later
// one its default.
Settings Decode(const std::vector<Field>& f) {
  Settings s;
  size_t n = 0;
  s.musicVolume = f[n++].value;
  s.sfxVolume = f[n++].value;
  s.speedPercent = f[n++].value;
  s.screenShake = f[n++].value != 0;
  s.reducedMotion = f[n++].value != 0;
  s.colourCues = f[n++].value != 0;
  s.touchSize = TouchSize(f[n++].value);
  s.leftHanded = f[n++].value != 0;
  // The stored table taken whole first: two keys swapped are a sound table, though either half
  // alone clashes with the defaults.
  KeyBindings whole;
  size_t m = n;
  for (int i = 0; i < ActionCount; ++i, ++m) whole.keys[size_t(i)] = plat::Key(f[m].value);
  for (int i = 0; i < ActionCount; ++i)
    if (whole.pads[size_t(i)]) whole.pads[size_t(i)] = plat::PadButton(f[m++].value);
  if (whole.Consistent()) {
    s.keys = whole;
    return s;
  }
  auto refuse = [](const Field& field) {
    plat::Log::Warn("[Settings] " + field.key + " repeats another action's; using its default");
  };
  for (int i = 0; i < ActionCount; ++i, ++n)
    if (s.keys.BindKey(Action(i), plat::Key(f[n].value))) refuse(f[n]);
  for (int i = 0; i < ActionCount; ++i) {
    if (!s.keys.PadOf(Action(i))) continue;
    if (s.keys.BindPad(Action(i), plat::PadButton(f[n].value))) refuse(f[n]);
    ++n;
  }
  return s;
}
}  // namespace

namespace SettingsStore {

void Load() {
  std::vector<Field> fields = Encode(Settings{});
  for (Field& f : fields) {
    const int v = Prefs::GetInt(f.key, f.value);
    if (v % f.step == 0)
      f.value = v;
    else
      plat::Log::Warn("[Settings] " + f.key + " is " + std::to_string(v) + "; using its default");
  }
  Settings::Current() = Decode(fields);
  Apply();
}

void Change(const Settings& next) {
  const std::vector<Field> before = Encode(Settings::Current()), after = Encode(next);
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i].value != before[i].value) Prefs::SetInt(after[i].key, after[i].value);
  Settings::Current() = next;
  Prefs::SaveIfDirty();
  Apply();
}

void Apply() {
  const Settings& s = Settings::Current();
  plat::Time::SetScale(s.Speed());
  if (Sfx* sfx = Sfx::Instance) sfx->SetVolumes(s.musicVolume, s.sfxVolume);
}

}  // namespace SettingsStore
