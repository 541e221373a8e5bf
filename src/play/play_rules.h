// The rules of a level in play, apart from how it looks: the clock, eating, the exit, the chef's
// sweeps and swats, winning and losing. A step reads the frame's command and the level's state and
// reports what happened as events; nothing here draws, plays a sound or touches the HUD (the
// actors' own looks aside), so a test can step it with no listener at all.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "actors/play_world.h"
#include "data/levels.h"
#include "platform/scene.h"
#include "play/play_event.h"
#include "play/player_command.h"
#include "play/tutorial_coach.h"

class BurnerLight;
class ChefHenri;
class CoverItem;
class DecoyRoach;
class FoodItem;
class PlayerRoach;

// The swat on its way down: set when the chef asks, cleared when it lands.
struct SwatState {
  Vec2 Pos;           // centre of the coming strike
  float Radius = 0;   // strike radius
  float Timer = 0;    // seconds left until the strike; kept after it lands
  float MaxTime = 0;  // warning time this swat started with
  bool Active = false;
};

// Everything a level in play is: its numbers, then its actors (whose nodes also carry their looks).
struct LevelState {
  int LevelNumber = 1;
  std::shared_ptr<LevelDef> Def;
  float TimeLeft = 0;
  float FoodEaten = 0;  // FoodBase plus what each food has given
  float FoodBase = 0;   // eaten points no food accounts for (set by tests and takes)
  int Score = 0;
  int Detections = 0;
  int Stars = 0;
  bool EscapeUnlocked = false;
  bool Over = false;     // won or lost: the steps do nothing more
  float GulpTimer = 0;   // until the next bite is heard
  float SweepTimer = 0;  // until the chef's next counter sweep
  SwatState Swat;

  PlayerRoach* Player = nullptr;      // made at the first level, reused after
  ChefHenri* Chef = nullptr;          // likewise
  std::vector<DecoyRoach*> Decoys;    // live ghost decoys
  std::vector<CoverItem*> Covers;     // the level's covers
  std::vector<FoodItem*> Foods;       // the level's food, eaten ones included
  std::vector<BurnerLight*> Burners;  // the pools of light its burners cast
};

class PlayRules final : public PlayWorld {
 public:
  PlayRules();

  // Who hears the events as they happen and where the actors' sounds and particles go; either may
  // be null (a rules test), and both stay bound across levels.
  void Attach(PlayListener* listener, PlayFx* fx);
  // Lays out campaign level `number` (clamped) under root, as StartNight does.
  void StartLevel(int number, plat::Node* root);
  // Lays out this night (a world-space copy, as Levels::Find gives) under root: new food and
  // covers; the roach and the chef are made once and reused.
  void StartNight(std::shared_ptr<LevelDef> def, plat::Node* root);
  // Takes the food, covers and decoys off the counter and the swat with them (back to the menu).
  void ClearLevel();

  // One frame of play: a dash, then decoys, as the command asks, then the tick.
  const PlayEvents& Step(float dt, const PlayerCommand& command);
  // The tick alone: clock, roach, hiding, eating, sweeps, exit, escape, decoys, covers, chef, food.
  const PlayEvents& Tick(float dt, Vec2 move);
  // The swat's warning runs down and it lands; after the tick and the particles, every playing frame.
  const PlayEvents& StepSwat(float dt);
  // What the last step reported, and whatever was asked of the rules since it.
  const PlayEvents& Events() const { return _events; }

  bool Dash();  // false when the roach cannot
  void ThrowDecoys();
  void SweepFood(int count);  // takes up to count foods the level can spare
  void Lose(std::string_view reason, std::string_view title, std::string_view sub, std::string_view hint);
  void SetFoodEaten(float v);
  void SetInvulnerable(bool on) { _invulnerable = on; }  // a landed swat does not end the level

  const LevelState& State() const { return _state; }
  // The teaching night's lessons while it is the night in play; null on any other.
  const TutorialCoach* Coach() const { return _coaching ? &_coach : nullptr; }
  LevelState& MutableState() { return _state; }  // tests and scripted takes adjust the level

  // PlayWorld, for the actors.
  const PlayerRoach* Roach() const override { return _state.Player; }
  std::span<const DecoyRoach* const> Decoys() const override { return _state.Decoys; }
  std::span<const CoverItem* const> Covers() const override { return _state.Covers; }
  bool BlocksSight(Vec2 from, Vec2 to) const override;
  void CountDetection() override;
  void StartSwat(Vec2 target, float telegraphTime) override;
  bool SwatPending() const override { return _state.Swat.Active; }
  PlayFx& Fx() override;

 private:
  void Emit(const PlayEvent& event);
  void TickPlay(float dt, Vec2 move);
  void SumFoodEaten();
  void TickCounterSweep(float dt);
  void Win();
  static float NextSweepDelay();

  LevelState _state;
  plat::Node* _root = nullptr;  // the actors' parent
  PlayListener* _listener = nullptr;
  PlayFx* _fx = nullptr;
  bool _invulnerable = false;
  bool _coaching = false;  // the teaching night: its coach holds the exit and the first swats
  TutorialCoach _coach;
  PlayEvents _events;
  std::vector<FoodItem*> _sweepCandidates;  // built in place: a sweep allocates nothing once grown
};
