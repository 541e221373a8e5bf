// The game controller: builds everything, owns the level's actors, runs the state machine,
// gathers input each frame, applies the rules of play and stores progress.
//
// Spread over several files by concern:
//   game_manager.cpp          creation, frame loop, flow, camera fit, progress
//   game_manager_stage.cpp    stage, swat marker, level set-up and clearing
//   game_manager_play.cpp     the play tick, dash and decoy commands, the exit
//   game_manager_threats.cpp  sight blocking, detections, swats, sweeps, winning and losing
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_config.h"
#include "game/game_status.h"
#include "game/launch_options.h"
#include "game/levels.h"
#include "game/player_command.h"
#include "platform/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/routine.h"
#include "platform/scene.h"

class PlayerRoach;
class ChefHenri;
class Effects;
class DecoyRoach;
class CoverItem;
class FoodItem;
class Hud;

class GameManager : public plat::Behaviour {
 public:
  // The swat warning marker.
  struct Telegraph {
    Vec2 Pos;                    // centre of the coming strike
    float Radius = 0;            // strike radius
    float Timer = 0;             // seconds left until the strike
    float MaxTime = 0;           // warning time this swat started with
    plat::Node* Root = nullptr;  // shown exactly while active
    plat::SpriteRenderer* Ring = nullptr;
    plat::SpriteRenderer* Fill = nullptr;
    plat::SpriteRenderer* Icon = nullptr;
  };

  PlayerRoach* Player = nullptr;    // created at the first level start, reused after
  ChefHenri* Chef = nullptr;        // likewise
  ::Effects* Effects = nullptr;     // particles and camera shake
  std::vector<DecoyRoach*> Decoys;  // live ghost decoys
  std::vector<CoverItem*> Covers;   // the level's covers
  std::vector<FoodItem*> Foods;     // the level's food, eaten ones included

  GameStatus Status() const { return _status; }
  float FoodEaten() const { return _foodEaten; }
  float TimeLeft() const { return _timeLeft; }
  int Score() const { return _score; }
  int LevelNumber() const { return _levelNumber; }
  int Detections() const { return _detections; }
  bool EscapeUnlocked() const { return _escapeUnlocked; }
  int Stars() const { return _stars; }

  // Level flow, called by the interface's buttons, the frame loop and the capture director.
  void StartNewGame();
  void ContinueFromSave();
  void StartLevel(int number);
  void BeginPlay();
  void NextLevel();
  void RestartLevel();
  void GoToMenu();
  void TogglePause();
  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();

  // Threats, called by the chef and the capture director.
  bool IsBlockedByCover(Vec2 from, Vec2 to) const;
  void RegisterDetection();
  bool TelegraphActive() const;
  void BeginSwat(Vec2 target, float telegraphTime);
  void DebugSwat();
  void DebugSweep();
  void DebugTimeout();

  // Skills and the rule step (public so tests and the capture director can drive them).
  void TryDash();
  void TryDecoy();
  void TickGame(float dt, Vec2 move);
  static Color FoodColor(FoodType type);
  void SweepFood(int count);

  const LevelDef* Def() const { return _def.get(); }
  LevelDef* MutableDef() { return _def.get(); }  // tests and scripted takes adjust the running level
  const Telegraph& GetTelegraph() const { return _telegraph; }
  plat::Node* EntityRoot() const { return _entityRoot; }
  plat::Node* FxRoot() const { return _fxRoot; }
  plat::Camera* Cam() const { return _cam; }
  plat::SpriteRenderer* ExitCrack() const { return _exit; }
  plat::SpriteRenderer* ExitGlow() const { return _exitGlow; }
  float ExitPop() const { return _exitPop; }
  float SweepTimer() const { return _sweepTimer; }
  float ResultCooldown() const { return _resultCooldown; }
  const LaunchOptions& Options() const { return _options; }

  // The running level's food and covers by their ids; nullptr when it has none of that id.
  FoodItem* FoodById(const std::string& id) const;
  CoverItem* CoverById(const std::string& id) const;
  Hud* GetHud() const { return _hud; }

  // A run nobody watches or plays by hand (the capture director, tests).
  void SetUnattended(bool on) { _unattended = on; }  // focus loss and hidden windows mean nothing
  // While set, every frame's command is this one instead of the devices'.
  void Steer(std::optional<PlayerCommand> command) { _steered = command; }
  void SetInvulnerable(bool on) { _invulnerable = on; }  // a landed swat does not end the level

  // Test and capture hooks on the level state.
  void SetFoodEaten(float v);
  void SetTimeLeft(float v) { _timeLeft = v; }
  void SetSweepTimer(float v) { _sweepTimer = v; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Creation and the frame.
  void FitCamera();
  void AdvanceFromResult();
  void SetStatus(GameStatus s);

  // Stage and level set-up.
  void BuildStage();
  void MakeTrim(float x, float y, float w, float h, Color color);
  void MakeBleed(const std::string& artName);
  void BuildTelegraph();
  void ClearEntities();
  void SpawnFoods();
  void SpawnCovers();
  void RefreshWorldVisuals();
  void ClearTelegraph();

  // Play.
  void RevealExit();
  void SumFoodEaten();

  // Threats and outcomes.
  static constexpr const char* SwatTitle = "被拍扁了！";
  static constexpr const char* SwatSub = "这场抢劫到此为止……暂时。";
  static constexpr const char* SwatHint = "提示：让锅挡在你和亨利的视线之间。";
  static constexpr const char* TimeoutTitle = "时间到！";
  static constexpr const char* TimeoutHint = "提示：先抢积分高的蛋篮和青菜，别在角落磨蹭。";
  static void PlaySound(const char* key, float volume, float jitter);  // silent without a sound player
  void UpdateTelegraph(float dt);
  void ResolveSwat();
  static float NextSweepDelay();
  void TickCounterSweep(float dt);
  void WinLevel();
  void Lose(std::string_view reason, std::string_view title, std::string_view sub, std::string_view hint);

 private:
  GameStatus _status = GameStatus::Start;
  float _foodEaten = 0;  // _foodBase plus what each food has given
  float _foodBase = 0;   // eaten points no food accounts for (set by tests and takes)
  float _timeLeft = 0;
  int _score = 0;
  int _levelNumber = 1;
  int _detections = 0;
  bool _escapeUnlocked = false;
  int _stars = 0;

  std::shared_ptr<LevelDef> _def;
  plat::Node* _entityRoot = nullptr;
  plat::Node* _fxRoot = nullptr;
  plat::Camera* _cam = nullptr;
  Hud* _hud = nullptr;
  plat::SpriteRenderer* _exit = nullptr;
  plat::SpriteRenderer* _exitGlow = nullptr;
  int _lastW = 0, _lastH = 0;
  Telegraph _telegraph;
  float _gulpTimer = 0;
  float _sweepTimer = 0;
  float _exitPop = 0;
  bool _unattended = false;
  bool _toldUnsaved = false;  // the player knows their progress cannot be saved
  bool _invulnerable = false;
  std::optional<PlayerCommand> _steered;
  // Built in place, so the frames of play (a sweep, a loss) allocate nothing once they have grown.
  std::vector<FoodItem*> _sweepCandidates;
  std::string _message;
  float _introTimer = 0;
  float _resultCooldown = 0;
  LaunchOptions _options;
};
