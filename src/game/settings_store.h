// The player's settings in the prefs: read once at start, written on every change, and put into
// effect (volumes, the play clock's speed, the language) at once.
#pragma once

#include "data/settings.h"
#include "data/text.h"

namespace SettingsStore {
// Reads every sh_set_* key into Settings::Current(); a value the rules refuse, or one between the
// steps a setting takes, reads as the default with one log line.
void Load();
// Makes `next` the current settings, stores the keys that changed and applies it.
void Change(const Settings& next);
// Sound, speed: what the settings drive outside the places that read them each frame.
void Apply();
}  // namespace SettingsStore
