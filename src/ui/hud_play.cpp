// The in-play bar, the escape hint, the toast, the touch controls and what feeds them each frame.
#include <cmath>
#include <cstdio>

#include "audio/sfx.h"
#include "game/levels.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/hud.h"
#include "ui/menu_actions.h"

// Feeds the in-play parts from the controller's per-frame values and handles the sound toggles.
// UpdateHud hands one set of numbers to the top bar, the touch buttons and the notices, and
// TickInput runs the touch controls. The mute state lives in Sfx, and the labels are read back
// from it.
bool Hud::TouchControlsVisible() const { return _touch.Visible(); }

void Hud::TickInput() { _touch.Tick(); }

void Hud::UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                    float decoyRatio, bool escapeUnlocked, const std::string& levelName, bool /*isHiding*/) {
  _topBar.Show({.food = foodProgress,
                .quota = foodQuota,
                .level = level,
                .timeLeft = timeLeft,
                .score = score,
                .dashRatio = dashRatio,
                .decoyRatio = decoyRatio,
                .escapeUnlocked = escapeUnlocked,
                .levelName = levelName});
  _touch.ShowCooldowns(dashRatio, decoyRatio);
  _notices.Tick();
  _notices.ShowHint(escapeUnlocked);
}

void Hud::ShowToast(std::string_view message) { _notices.ShowToast(message); }

// ---- audio toggles ---------------------------------------------------------------------------

void Hud::ToggleMusic() {
  // Without an Sfx instance nothing flips, but the labels are still refreshed.
  if (Sfx* s = Sfx::Instance) s->SetMusicMuted(!s->MusicMuted());
  RefreshMuteLabels();
}

void Hud::ToggleSfx() {
  if (Sfx* s = Sfx::Instance) s->SetSfxMuted(!s->SfxMuted());
  RefreshMuteLabels();
}

void Hud::RefreshMuteLabels() {
  Sfx* s = Sfx::Instance;
  // With no Sfx instance both flags come out false, so the bar and the pause menu show music and
  // effects as not muted.
  const bool musicOff = s && s->MusicMuted(), sfxOff = s && s->SfxMuted();
  _topBar.ShowMuted(musicOff, sfxOff);
  _pause.ShowSound(musicOff, sfxOff);
}
