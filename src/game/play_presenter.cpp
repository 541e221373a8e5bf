/*
 * Turns what the rules report into sound, particles, sprites and HUD changes. Show reacts to
 * single events, AfterTick redraws from the level state, and Tick holds back the results card
 * after a win. Bind must come first: the rules and the chance source are used without a null
 * check, while effects and HUD may be missing. The exit's animation runs from RevealExit through
 * AfterTick until ResetExit puts it back.
 */
#include "game/play_presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/burner_light.h"
#include "actors/chef_henri.h"
#include "actors/effects.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/game_config.h"
#include "data/settings.h"
#include "data/text.h"
#include "game/progress.h"
#include "platform/random.h"
#include "platform/time.h"
#include "play/play_rules.h"
#include "ui/hud.h"
#include "visuals/art.h"
#include "visuals/viz.h"

namespace {
// Eases 0..1 onto 0..1 with no slope at either end; 0.25 gives about 0.156. It does not clamp, so
// the caller must.
float Smoothstep(float t) { return 3 * t * t - 2 * t * t * t; }
}  // namespace

// These three draw from the global generator, so each draw also moves the sequence on for its
// other users.
float SharedChance::Range(float lo, float hi) { return plat::Random::Range(lo, hi); }
float SharedChance::Value() { return plat::Random::Value(); }
Vec2 SharedChance::InsideUnitCircle() { return plat::Random::InsideUnitCircle(); }

// The default gives a food type without its own case a colour for its crumbs.
Color PlayPresenter::FoodColor(FoodType type) {
  switch (type) {
    case FoodType::Chili: return {0.90f, 0.20f, 0.16f, 1};
    case FoodType::EggPair: return {0.99f, 0.80f, 0.32f, 1};
    case FoodType::Potato: return {0.86f, 0.60f, 0.18f, 1};
    case FoodType::Greens: return {0.42f, 0.66f, 0.22f, 1};
    case FoodType::Tofu: return {0.98f, 0.93f, 0.74f, 1};
    case FoodType::EggBasket: return {0.88f, 0.55f, 0.20f, 1};
    default: return {1.00f, 0.86f, 0.42f, 1};
  }
}

// Stores the pointers without taking ownership, so their objects must outlive the presenter's use
// of them. The stage is copied, so later changes to the caller's struct are not seen.
void PlayPresenter::Bind(const PlayRules* rules, Effects* effects, Hud* hud, const Stage& stage, Chance* chance) {
  _rules = rules;
  _effects = effects;
  _hud = hud;
  _stage = stage;
  _chance = chance;
}

// ---------------------------------------------------------------- the actors' own sounds and particles

void PlayPresenter::Sound(std::string_view key, float volume, float jitter) { Sfx::PlayEffect(key, volume, jitter); }

// Without effects this does nothing, but callers have already drawn their random values by then,
// so the chance sequence is the same either way.
void PlayPresenter::Spawn(Vec2 pos, Vec2 vel, float size, Color color, float life) {
  if (_effects) _effects->Spawn(pos, vel, size, color, life);
}

void PlayPresenter::Burst(Vec2 pos, Color color, int count, float speedMin, float speedMax, float size) {
  if (_effects) _effects->Burst(pos, color, count, speedMin, speedMax, size);
}

// ---------------------------------------------------------------- events

void PlayPresenter::Show(const PlayEvent& event) {
  const LevelState& s = _rules->State();
  // std::visit needs an overload for every kind of event, so a new kind will not compile until it
  // is handled here, even if by an empty body as for Dashed.
  struct Visitor {
    PlayPresenter& p;
    const LevelState& s;
    void operator()(const play::FoodBitten& e) const {
      // The event carries an index into the level's food list, which is used unchecked: the list
      // must not have been reordered or shortened since the event was made.
      FoodItem* f = s.Foods[static_cast<size_t>(e.Food)];
      f->UpdateVisual();
      // Every bite refreshes the picture, but only a gulp gets a sound and a crumb.
      if (!e.Gulp) return;
      p.Sound("gulp", 0.45f, 0.15f);
      Chance& c = *p._chance;
      Vec2 pos = e.Pos + c.InsideUnitCircle() * 10;
      // Each draw has its own statement to fix the order. As arguments of one call they could be
      // evaluated in any order, and a repeated seed could then look different.
      float vx = c.Range(-30.0f, 30.0f);
      float vy = c.Range(10.0f, 50.0f);
      float size = c.Range(2.0f, 4.0f);
      float life = c.Range(0.3f, 0.5f);
      p.Spawn(pos, {vx, vy}, size, FoodColor(f->Spec->Type), life);
    }
    void operator()(const play::FoodFinished& e) const {
      p.Sound("coin", 0.55f, 0.05f);
      p.Burst(e.Pos, {0.99f, 0.88f, 0.28f, 1}, 10, 40, 130, 3);
      const FoodItem* f = s.Foods[static_cast<size_t>(e.Food)];
      // Sound and burst have already happened; without effects or a picture only the squash, the
      // crumbs and the points are left out.
      if (!p._effects || !f->Art()) return;
      // The last bite squashes it flat and out, in a spray of its own crumbs, and its points rise.
      const Vec2 size = f->Spec->Size, at = f->Pos();
      p._effects->Flourish(f->Art()->sprite, at, Color::White(),
                           {size, {1.4f * size.x, 0.1f * size.y}, {0, -0.3f * size.y}, 0.28f, 0.3f, 0, 0, 0, 30});
      p._effects->Scatter(at, FoodColor(f->Spec->Type), 16, 50, 160, 3.5f);
      p._effects->ShowPoints(at + Vec2{0, 0.45f * size.y}, f->Spec->Points, {1, 0.9f, 0.45f, 1});
    }
    void operator()(const play::ExitOpened& e) const {
      p.Sound("powerup", 0.8f, 0.05f);
      p.Burst(e.Pos, {0.98f, 0.75f, 0.14f, 1}, 14, 50, 150, 3);
      p.RevealExit();
    }
    void operator()(const play::Spotted&) const { p.Sound("error", 0.85f, 0.05f); }
    void operator()(const play::SwatStarted& e) const {
      const Stage& st = p._stage;
      // Ring, fill and icon are used unchecked below, so a stage that supplies the root must
      // supply them too. Only the cue may be missing.
      if (!st.SwatRoot) return;
      st.SwatRoot->SetActive(true);
      st.SwatRoot->SetWorldPosition({e.Pos.x, e.Pos.y, 0});
      Viz::SetSize(st.SwatRing, {2 * e.Radius, 2 * e.Radius});
      Viz::SetSize(st.SwatFill, {2 * e.Radius, 2 * e.Radius});
      // ShowSlam uses the same proportions, so the swatter settles at the size of this icon: 80 by
      // about 63 for a radius of 50.
      float iconW = 1.6f * e.Radius;
      Viz::SetSize(st.SwatIcon, {iconW, iconW * 0.787037f});
      st.SwatFill->color = {0.94f, 0.27f, 0.27f, 0};
      if (st.SwatCue) {
        // The setting is read when a strike starts, so changing it during a strike shows from the
        // next one.
        st.SwatCue->SetEnabled(Settings::Current().colourCues);
        Viz::SetSize(st.SwatCue, {2 * e.Radius, 2 * e.Radius});
      }
    }
    void operator()(const play::SwatLanded& e) const {
      // The warning marker goes first, so it does not linger under the slam.
      p.HideSwat();
      if (p._effects) p._effects->Shake(GameConfig::SwatShake);
      p.Sound("explosion", 0.8f, 0.05f);
      p.Sound("punch", 0.8f, 0.05f);
      p.Burst(e.Pos, {0.94f, 0.27f, 0.27f, 1}, 16, 60, 200, 3);
      p.ShowSlam(e);
      if (e.HitRoach && s.Player) s.Player->Flatten();
    }
    void operator()(const play::DecoySwatted& e) const { p.Burst(e.Pos, {0.96f, 0.62f, 0.04f, 1}, 6, 30, 90, 3); }
    void operator()(const play::FoodSwept& e) const {
      p.Burst(e.Pos, {0.93f, 0.90f, 0.86f, 1}, 9, 30, 95, 3);
      float vx = p._chance->Range(-20.0f, 20.0f);
      float size = p._chance->Range(3.0f, 5.0f);
      p.Spawn(e.Pos + Vec2{0, 10}, {vx, 30}, size, {0.99f, 0.78f, 0.30f, 1}, 0.35f);
    }
    void operator()(const play::SweepDone& e) const {
      p.Sound("sweep", 0.7f, 0.05f);
      if (!p._hud) return;
      if (e.Count == 1) {
        p._hud->ShowToast(Text::Get("hud.swept_one"));
        return;
      }
      // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and the
      // terminator.
      char count[16];
      std::snprintf(count, sizeof count, "%d", e.Count);
      Text::FormatTo(p._toast, "hud.swept_many", {count});
      p._hud->ShowToast(p._toast);
    }
    void operator()(const play::DecoysThrown& e) const {
      p.Sound("confirm", 0.8f, 0.05f);
      p.Sound("jump", 0.5f, 0.05f);
      p.Burst(e.Pos, {0.96f, 0.62f, 0.04f, 1}, 16, 60, 180, 3);
      p.Burst(e.Pos, {0.22f, 0.74f, 0.97f, 1}, 10, 40, 120, 3);
    }
    void operator()(const play::Dashed&) const {}  // the roach flashes and sounds its own dash
    void operator()(const play::Won& e) const {
      if (s.Player) p.Burst(s.Player->Pos, {0.99f, 0.85f, 0.30f, 1}, 18, 60, 200, 3);
      if (s.Player) p.ShowEscape(*s.Player);
      // The card waits while the roach goes into the crack.
      p._won = e;
      p._wonHold = EscapeHold;
      if (p._hud) p._hud->SetBestScore(Progress::BestScore());
      p.Sound(e.Final ? "victory" : "levelup", 0.9f, 0.05f);
    }
    // Unlike a win, a loss puts its card up at once.
    void operator()(const play::Lost& e) const {
      if (p._hud) {
        p._hud->SetGameOver(e.Title, e.Sub(), e.Hint);
        p._hud->SetStatus(GameStatus::GameOver);
      }
      p.Sound("defeat", 0.85f, 0.05f);
      p.Sound("punch", 0.6f, 0.05f);
    }
  };
  std::visit(Visitor{*this, s}, event);
}

// ---------------------------------------------------------------- every tick, the swat, the exit

void PlayPresenter::AfterTick(float dt) {
  const LevelState& s = _rules->State();
  // 12. Looks.
  if (s.Player) s.Player->ApplyVisuals(dt);
  if (s.Chef) s.Chef->ApplyVisuals();
  for (BurnerLight* b : s.Burners) b->ShowSight(s.Chef);

  // 13. The exit pops in.
  if (_exitPop > 0 && _exitPop < 1 && _stage.Exit) {
    // _exitPop is 0 before the reveal, between 0 and 1 during the pop and 1 when done. At 3.2 per
    // second the pop lasts about 0.31 seconds.
    _exitPop = std::min(1.0f, _exitPop + dt * 3.2f);
    // The scale eases from 0.2 up to 1.16 at 0.55, then falls evenly to 1; at 0.775 it is 1.08.
    // Both branches give 1.16 at 0.55, so changing one means changing the other to avoid a jump.
    float k = _exitPop < 0.55f ? 0.2f + 0.96f * Smoothstep(plat::Clamp01(_exitPop / 0.55f))
                               : 1.16f - 0.16f * plat::Clamp01((_exitPop - 0.55f) / 0.45f);
    Viz::SetSize(_stage.Exit, GameConfig::ExitSize * k);
  }

  // 14. The exit glows while open.
  float t = static_cast<float>(plat::Time::Now());
  // Reduced motion keeps it lit and still: no flashing.
  const float glow = Settings::Current().reducedMotion ? 0.4f : 0.35f + 0.12f * std::sin(4 * t);
  // Written every tick, with alpha 0 while the exit is closed. Once open, it swings between 0.23
  // and 0.47.
  if (_stage.ExitGlow) _stage.ExitGlow->color = {0.98f, 0.75f, 0.14f, s.EscapeUnlocked ? glow : 0.0f};

  // 15. Sparkles rise from the open exit.
  if (s.EscapeUnlocked && _chance->Value() < 0.2f) {
    // The roll is made per tick, so the rate follows the tick rate: with even chance over 0..1,
    // about 12 sparkles a second at 60 ticks. While the exit is closed, the test stops early and
    // draws no chance.
    Vec2 pos = GameConfig::ExitPos + _chance->InsideUnitCircle() * 40;
    float vy = _chance->Range(10.0f, 40.0f);
    float size = _chance->Range(2.0f, 4.0f);
    Spawn(pos, {0, vy}, size, {1, 0.94f, 0.55f, 1}, 0.5f);
  }

  // 16. The HUD.
  if (_hud && s.Player)
    _hud->UpdateHud(s.FoodEaten, float(s.Def->TargetFood), s.LevelNumber, s.TimeLeft, s.Score,
                    s.Player->DashCooldown * 0.25f, s.Player->DecoyCooldown / 10, s.EscapeUnlocked, s.Def->ShownName(),
                    s.Player->IsHiding);
}

void PlayPresenter::Tick(float dt) {
  if (!_won) return;
  _wonHold -= dt;
  if (_wonHold > 0) return;
  // Copied and cleared before the HUD is called, so the card comes up once per win. Without a HUD
  // the win is still cleared.
  const play::Won e = *_won;
  _won.reset();
  if (!_hud) return;
  _hud->ShowResults(e.Stars, e.Earned);
  if (e.Final) _hud->ShowVictoryScore(e.Total);
  _hud->SetStatus(e.Final ? GameStatus::Victory : GameStatus::LevelComplete);
}

void PlayPresenter::ShowSlam(const play::SwatLanded& e) {
  if (!_effects) return;
  const float r = e.Radius;
  // Reduced motion keeps the swatter and the dust but drops the flash, and the ring ends 3.6 radii
  // across instead of 6.4.
  const bool calm = Settings::Current().reducedMotion;
  // The swatter itself, slammed down big and settling, under the chef's face.
  const Vec2 swatter{1.6f * r, 1.6f * r * 0.787037f};
  _effects->Flourish(Art::Single("flyswatter_weapon"), e.Pos, Color::White(),
                     {swatter * 1.3f, swatter, {}, 0.45f, 0.6f, 0, 0, 0, 61});
  // A flash of impact (none with reduced motion) and a ring of dust running out.
  if (!calm)
    _effects->Flourish(Art::Single("impact_star"), e.Pos, {1, 0.95f, 0.75f, 0.95f},
                       {{0.4f * r, 0.4f * r}, {2.1f * r, 2.1f * r}, {}, 0.24f, 0.15f, 0, 25, 0, 62});
  _effects->Flourish(Art::Rim(), e.Pos, {0.86f, 0.8f, 0.72f, 0.7f},
                     {{r, r}, Vec2{2, 2} * (calm ? 1.8f : 3.2f) * r, {}, 0.45f, 0.1f, 0, 0, 0, 57, true});
  _effects->Scatter(e.Pos, {0.86f, 0.82f, 0.76f, 0.9f}, 14, 60, 170, 3);
}

void PlayPresenter::ShowEscape(PlayerRoach& roach) {
  if (!_effects || !roach.Art()) return;
  // The roach scuttles into the crack, shrinking as it goes; dust puffs out after it.
  const Vec2 from = roach.Pos, into = GameConfig::ExitPos - from;
  // Within one unit of the exit the direction means nothing, so the roach keeps its own heading.
  // Both branches turn radians into degrees; an exit straight above gives 90.
  const float heading = into.SqrLength() > 1 ? std::atan2(into.y, into.x) * plat::Rad2Deg : roach.Angle * plat::Rad2Deg;
  const Vec2 body{GameConfig::RoachWidth, GameConfig::RoachHeight};
  _effects->Flourish(roach.Art()->sprite, from, Color::White(),
                     {body, body * 0.1f, into, 0.42f, 0.8f, 0, 0, heading, 74});
  // Hides the real roach so that only its shrinking picture is seen. The early return above leaves
  // it visible.
  roach.SetShown(false);
  for (int i = 0; i < 3; ++i) {
    // Gives the offsets (-16, 0), (0, 8) and (16, 0), a low arch of three puffs.
    const Vec2 off{float(i - 1) * 16, float(i % 2) * 8};
    _effects->Flourish(Art::Glow(), GameConfig::ExitPos + off, {0.96f, 0.9f, 0.8f, 0.75f},
                       {{24, 18}, {90, 64}, off + Vec2{0, 20}, 0.55f, 0.2f, 0.34f + 0.05f * float(i), 0, 0, 21});
  }
}

void PlayPresenter::ShowCount(float secondsLeft) {
  if (!_stage.CountRoot) return;
  // A time of zero or less hides the count, so the caller can end it by passing 0.
  _stage.CountRoot->SetActive(secondsLeft > 0);
  if (secondsLeft <= 0) return;
  // 3, 2, 1 over the roach's start, each beat popping in, with a ring closing on the spot.
  constexpr float Beat = 0.8f;
  // With 1.5 seconds left, 1.5 / 0.8 rounds up to 2 and u is 0.125, early in the beat of the 2.
  // The clamp keeps the digit at 3 for longer times.
  const int n = std::clamp(int(std::ceil(secondsLeft / Beat)), 1, 3);
  const float u = 1 - (secondsLeft - Beat * float(n - 1)) / Beat;  // 0..1 through the beat
  const auto& glyphs = Art::Glyphs();
  // The glyphs are indexed by digit; if the list is too short, the sprite stays as it was.
  if (glyphs.size() > size_t(n)) _stage.CountDigit->sprite = glyphs[size_t(n)];
  const bool calm = Settings::Current().reducedMotion;
  // The digit starts at 1.3 times its size and is back to normal after 30% of the beat.
  const float pop = calm ? 1.0f : 1 + 0.3f * std::max(0.0f, 1 - u / 0.3f);
  Viz::SetSize(_stage.CountDigit, Vec2{24, 32} * pop);
  _stage.CountDigit->color.a = 1 - 0.5f * u;
  // The ring closes from 107.5 to 68.8 units while its alpha rises from 0.35 to 0.8.
  Viz::SetSize(_stage.CountRing, Vec2{86, 86} * (1.25f - 0.45f * u));
  _stage.CountRing->color.a = 0.35f + 0.45f * u;
}

// Draws from the rules' own timer, so the marker cannot drift from the real strike. Halfway
// through, the fill is one radius wide at alpha 0.27 and the ring is turned 45 degrees.
void PlayPresenter::ShowSwatMarker() {
  const SwatState& t = _rules->State().Swat;
  if (!_stage.SwatRoot) return;
  float f = plat::Clamp01(t.Timer / std::max(t.MaxTime, 0.001f));
  float b = 1 - f;
  _stage.SwatFill->color = {0.94f, 0.27f, 0.27f, 0.12f + 0.3f * b};
  Viz::SetSize(_stage.SwatFill, {b * 2 * t.Radius, b * 2 * t.Radius});
  _stage.SwatRing->GetNode()->SetLocalRotation(b * 90);
}

void PlayPresenter::HideSwat() {
  if (_stage.SwatRoot) _stage.SwatRoot->SetActive(false);
}

void PlayPresenter::ResetExit() {
  // Drops a win still on hold, so its card cannot appear after the reset.
  _won.reset();
  _exitPop = 0;
  if (_stage.ExitGlow) _stage.ExitGlow->color = {0.98f, 0.75f, 0.14f, 0};
  if (!_stage.Exit) return;
  _stage.Exit->SetEnabled(false);
  // A pop cut short leaves the sprite at an in-between size.
  Viz::SetSize(_stage.Exit, GameConfig::ExitSize);
}

void PlayPresenter::RevealExit() {
  if (!_stage.Exit) return;
  // Just above zero, because AfterTick takes exactly 0 as not started.
  _exitPop = 0.0001f;
  _stage.Exit->SetEnabled(true);
  // Matches the start of the curve in AfterTick, so the first tick does not make the exit jump.
  Viz::SetSize(_stage.Exit, GameConfig::ExitSize * 0.2f);
  Burst(GameConfig::ExitPos, {0.99f, 0.86f, 0.42f, 1}, 16, 45, 155, 3);
  Burst(GameConfig::ExitPos, {0.55f, 0.38f, 0.22f, 1}, 10, 28, 105, 3);
  if (_effects) _effects->Shake(0.45f);
  Sound("coin", 0.7f, 0.05f);
}

// Brings foods, roach and chef in line with the state outside a tick, without touching the HUD,
// the exit or the chance. The 0.016 stands for one frame at about 60 a second.
void PlayPresenter::RefreshWorld() {
  const LevelState& s = _rules->State();
  for (auto* f : s.Foods) f->UpdateVisual();
  if (s.Player) s.Player->ApplyVisuals(0.016f);
  if (s.Chef) s.Chef->ApplyVisuals();
}
