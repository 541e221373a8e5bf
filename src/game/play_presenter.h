// How play looks and sounds: each event of the rules turned, the moment it happens, into its
// sounds, particles, shakes and HUD changes; the tail of each tick (the actors' looks, the exit,
// the HUD feed); the swat marker; and the place the actors' own sounds and particles go.
#pragma once

#include <optional>
#include <string>

#include "actors/play_world.h"
#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "play/play_event.h"

class Effects;
class Hud;
class PlayerRoach;
class PlayRules;

// The chance presentation draws on (crumbs, sparkles). Bound today to the game's one stream, which
// the rules share: the pictures depend on the order of every draw in it. A stream of its own for
// presentation is a change of this binding alone.
class Chance {
 public:
  virtual float Range(float lo, float hi) = 0;
  virtual float Value() = 0;
  virtual Vec2 InsideUnitCircle() = 0;

 protected:
  ~Chance() = default;
};

// plat::Random, the stream everything draws from.
class SharedChance final : public Chance {
 public:
  float Range(float lo, float hi) override;
  float Value() override;
  Vec2 InsideUnitCircle() override;
};

class PlayPresenter final : public PlayFx {
 public:
  // What of the stage presentation moves: the exit and the swat marker.
  struct Stage {
    plat::SpriteRenderer* Exit = nullptr;
    plat::SpriteRenderer* ExitGlow = nullptr;
    plat::Node* SwatRoot = nullptr;  // shown exactly while a swat comes down
    plat::SpriteRenderer* SwatRing = nullptr;
    plat::SpriteRenderer* SwatFill = nullptr;
    plat::SpriteRenderer* SwatIcon = nullptr;
    plat::SpriteRenderer* SwatCue = nullptr;  // stripes, with colour cues on
    plat::Node* CountRoot = nullptr;          // the count to play on the briefing
    plat::SpriteRenderer* CountDigit = nullptr;
    plat::SpriteRenderer* CountRing = nullptr;
  };

  static Color FoodColor(FoodType type);

  void Bind(const PlayRules* rules, Effects* effects, Hud* hud, const Stage& stage, Chance* chance);

  void Show(const PlayEvent& event);
  void Tick(float dt);  // every frame, in every state: what waits on presentation's own clock
  // A won level's card waits this long, while the roach goes into the crack: less than the card's
  // guard against an early key, so no key meets a card not yet shown.
  static constexpr float EscapeHold = 0.5f;
  void AfterTick(float dt);  // the tail of every tick that ran to its end
  void ShowSwatMarker();     // the marker closes in; each playing frame a swat was coming down
  void HideSwat();
  void ShowCount(float secondsLeft);  // the briefing's count to play; nothing at 0
  void ResetExit();                   // shut and hidden, for a new level
  void RefreshWorld();                // the actors drawn where they stand, with no time passing
  float ExitPop() const { return _exitPop; }

  // PlayFx, for the actors.
  void Sound(std::string_view key, float volume, float jitter) override;
  void Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life) override;
  void Burst(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size) override;

 private:
  void RevealExit();
  void ShowSlam(const play::SwatLanded& e);
  void ShowEscape(PlayerRoach& roach);

  const PlayRules* _rules = nullptr;
  Effects* _effects = nullptr;
  Hud* _hud = nullptr;
  Stage _stage;
  Chance* _chance = nullptr;
  float _exitPop = 0;             // 0 shut, rising to 1 as the crack pops open
  std::string _toast;             // the last counted toast, its storage kept for the next
  std::optional<play::Won> _won;  // its card still to come
  float _wonHold = 0;
};
