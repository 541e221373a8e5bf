// Chef Henri: his mind (patrol, sight, suspicion, search, pursuit, swats) in chef_henri.cpp and
// his face (eyes, brows, halo, cone, alert marker) in chef_henri_view.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/levels.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"

class PlayWorld;

// Cone colours and the chef's looks are indexed by this, in this order.
enum class ChefState : int32_t { Unaware = 0, Suspicious = 1, Searching = 2, Pursuit = 3 };

class ChefHenri : public plat::Behaviour {
 public:
  // Names the node, hangs it under parent and builds shadow, cone (beside him, under parent), face, marker.
  void Setup(plat::Node* parent, PlayWorld* world, std::shared_ptr<LevelDef> level);
  // Back to Unaware at pos for a new level; the route is rebuilt from its food.
  void ResetFor(std::shared_ptr<LevelDef> level, Vec2 pos);
  // One play tick: pick a target, test sight, step the state machine, animate the face.
  void Tick(float dt);
  // Moves the node, cone and alert marker to the current state.
  void ApplyVisuals();
  // The face floats and glows with nothing else changing, while play waits (the briefing).
  void Breathe(float dt);
  // Unaware, and looking it now rather than at the next tick (a new level, the menu).
  void Calm();
  // Looks at target at once and holds still for at least 0.7 s (scripted scenes).
  void FaceTowards(Vec2 target);
  // A swat warning is on the counter; false without a level around him.
  bool SwatPending() const;
  // The level's burners light this point: he sees it from farther and wider.
  bool InLight(Vec2 p) const;
  // Inside his cone as it stands, lit or not (covers aside).
  bool InCone(Vec2 p) const;
  Color ConeColour() const;  // as the cone is drawn now

  // Read-only views for tests and the capture tool.
  const std::vector<Vec2>& Patrol() const { return _patrol; }
  int32_t PatrolIndex() const { return _patrolIndex; }
  int32_t Route() const { return _route; }  // which of the level's own routes he walks
  float PauseTimer() const { return _pauseTimer; }
  float SearchTimer() const { return _searchTimer; }
  float SwatCooldown() const { return _swatCooldown; }
  float AttackTimer() const { return _attackTimer; }
  float TargetConeAngle() const { return _targetConeAngle; }
  const std::string& Action() const { return _action; }
  Vec2 LookAt() const { return _lookAt; }
  float BlinkTimer() const { return _blinkTimer; }
  float BlinkTime() const { return _blinkTime; }
  float EyeOpen() const { return _eyeOpen; }
  Vec2 FaceDir() const { return _faceDir; }
  plat::SpriteRenderer* Cone() const { return _cone; }
  plat::SpriteRenderer* ConeEdge() const { return _coneEdge; }
  plat::SpriteRenderer* ConeFill() const { return _coneFill; }  // the unsure amber, out from him
  plat::SpriteRenderer* ConeCue() const { return _coneCue; }    // the state's pattern, with colour cues on
  plat::SpriteRenderer* Bubble() const { return _bubble; }      // the thought bubble over his face
  plat::SpriteRenderer* BubbleFill() const { return _bubbleFill; }
  plat::SpriteRenderer* AlertMark() const { return _alertMark; }  // "!" in the bubble
  plat::SpriteRenderer* QueryMark() const { return _queryMark; }  // "?" in the bubble while unsure
  static constexpr float BubbleY = 82;                            // the bubble's centre above Pos
  plat::Node* EyeRig() const { return _eyeRig; }
  plat::Node* EyePair() const { return _eyePair; }
  void SetBlinkTimer(float seconds) { _blinkTimer = seconds; }  // tests: time the next blink

 private:
  std::string_view TickPatrol(float dt, float baseSpeed);
  std::string_view TickSearch(float dt, float baseSpeed);
  std::string_view TickPursuit(float dt, float chaseSpeed, Vec2 target, float distToTarget, bool visible);
  void BuildPatrol(const std::vector<std::shared_ptr<FoodSpec>>& foods);
  void BuildRoute();  // the level's route in turn, else one from its food
  void TurnTowards(float targetAngle, float speed);
  void BuildEyes();
  void BuildMarker();
  void ApplyCone();
  void ApplyMarker();
  void ShowLids(float open, float shiftX);
  void UpdateEyes(float dt, std::string_view action);

  // Fields: the face and its timers, then the state everyone reads, then the mind's own bookkeeping.
  PlayWorld* _world = nullptr;                // the level: roach, decoys, cover test, swat
  plat::SpriteRenderer* _cone = nullptr;      // vision cone, a sibling of the chef's node
  plat::SpriteRenderer* _coneEdge = nullptr;  // its sides and reach, drawn over it
  plat::SpriteRenderer* _coneFill = nullptr;
  plat::SpriteRenderer* _coneCue = nullptr;
  plat::SpriteRenderer* _bubble = nullptr;
  plat::SpriteRenderer* _bubbleFill = nullptr;
  plat::SpriteRenderer* _alertMark = nullptr;
  plat::SpriteRenderer* _queryMark = nullptr;
  plat::Node* _eyeRig = nullptr;          // "Eyes": floats and tilts the whole face
  plat::Node* _eyePair = nullptr;         // "EyePair": its vertical scale is the eye opening
  plat::SpriteRenderer* _eyeL = nullptr;  // eye whites
  plat::SpriteRenderer* _eyeR = nullptr;
  plat::SpriteRenderer* _pupilL = nullptr;  // pupils
  plat::SpriteRenderer* _pupilR = nullptr;
  plat::SpriteRenderer* _glintL = nullptr;  // highlights on the pupils
  plat::SpriteRenderer* _glintR = nullptr;
  plat::SpriteRenderer* _browL = nullptr;  // eyebrows, on the rig so blinks do not squash them
  plat::SpriteRenderer* _browR = nullptr;
  plat::SpriteRenderer* _halo = nullptr;   // glow behind the face
  plat::SpriteRenderer* _shade = nullptr;  // dark soft ring under the halo, so it reads on wood
  plat::SpriteRenderer* _lidL = nullptr;   // upper lids, down while he blinks or squints
  plat::SpriteRenderer* _lidR = nullptr;
  plat::SpriteRenderer* _shadow = nullptr;  // shadow below the chef
  float _blinkTimer = 3;                    // seconds until the next blink
  float _blinkTime = 0;                     // seconds left in the running blink
  float _eyeOpen = 1;                       // current eye opening, 1 = normal
  float _bobTime = 0;                       // phase of the face's float
  Vec2 _faceDir{1, 0};                      // direction the eyes look
  Vec2 _lookAt;                             // the current target; the eyes look at it

 public:
  static constexpr float EyeX = 30;      // each eye's distance from the face's centre line
  static constexpr float EyeY = 7;       // height of the eyes in the pair
  static constexpr float EyeFloat = 20;  // height of the face above Pos
  static constexpr float BrowY = 36;     // height of the brows

  Vec2 Pos;                              // apex of the sight test
  Vec2 Velocity;                         // of the current step; zero while standing
  ChefState State = ChefState::Unaware;  // current state
  float ConeAngle = 0;                   // radians, 0 along +x, not wrapped
  float SuspicionMeter = 0;              // seconds in view minus decay (Suspicious only)
  Vec2 LastKnownPos;                     // where the target was last seen; kept across levels

 private:
  std::shared_ptr<LevelDef> _level;             // speeds, swat warning time, food placements
  std::vector<Vec2> _patrol;                    // the patrol route
  int32_t _patrolIndex = 0;                     // next route point, modulo the route length
  int32_t _route = 0;                           // the level's route being walked, when it has its own
  float _pauseTimer = 0;                        // remaining look-around pause
  float _inspectAngle = 0;                      // phase of the look-around sweep
  float _searchTimer = 0;                       // remaining search time
  float _stuckTimer = 0;                        // walking time counted against the current leg
  Vec2 _lastPos;                                // Pos at the previous patrol step
  float _swatCooldown = 0;                      // until the next swat may start; runs in Pursuit only
  float _attackTimer = 0;                       // striking look while positive
  float _targetConeAngle = 0;                   // centre of the look-around sweep
  std::string _action = "idle";                 // motion word of the last tick
  float _alertBob = 0;                          // phase of the alert marker's bounce
  float _markerPop = 1;                         // 0 as the bubble appears or changes, rising to 1 as it settles
  ChefState _markerState = ChefState::Unaware;  // the state the bubble last showed
};
