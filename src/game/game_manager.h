// The game controller: builds everything, owns the level's actors, runs the state machine,
// gathers input each frame, applies the rules of play and stores progress.
//
// Spread over several files by concern:
//   game_manager.cpp          creation, command line, frame loop, flow, camera fit, progress
//   game_manager_stage.cpp    stage, swat marker, level set-up and clearing
//   game_manager_play.cpp     the play tick, dash and decoy commands, the exit
//   game_manager_threats.cpp  sight blocking, detections, swats, sweeps, winning and losing
//   capture/*.cpp             the developer capture tool (screenshots, movie takes)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_config.h"
#include "game/game_status.h"
#include "game/levels.h"
#include "platform/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "ui/menu_actions.h"

class PlayerRoach;
class ChefHenri;
class Effects;
class DecoyRoach;
class CoverItem;
class FoodItem;
class Hud;
class MovieWriter;
enum class ChefState : int32_t;

// What the command line asks for.
struct LaunchOptions {
  bool Touch = false;                   // "-touch"
  std::optional<std::string> ShotsDir;  // "-shots DIR"
  std::optional<std::string> MovieDir;  // "-movie DIR"
  std::string Take = "title";           // "-take NAME"
  bool Autoplay = false;                // "-autoplay"
  std::optional<uint32_t> Seed;         // "-seed N": replay a run's chance
  std::optional<std::string> BadSeed;   // what followed "-seed" when it was not a number 0..4294967295
  int Width = 0, Height = 0;            // "-size WxH": the window's size for this run; 0 when not given
  std::optional<std::string> BadSize;   // what followed "-size" when it was not WIDTHxHEIGHT of 64..16384
  static LaunchOptions Parse(const std::vector<std::string>& args);
};

class GameManager : public plat::Behaviour, public MenuActions {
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

  static constexpr float MovieFps = 30;                 // movie takes: one frame is exactly 1/30 s of play
  static constexpr float TourFps = 60;                  // the screenshot tour: one frame is exactly 1/60 s of play
  static constexpr uint32_t CaptureSeed = 0x5eed1234u;  // capture runs replay the same chance every time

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

  // Level flow, called by the interface's buttons, the frame loop and the capture tool.
  void StartNewGame() override;
  void ContinueFromSave() override;
  void StartLevel(int number);
  void BeginPlay() override;
  void NextLevel() override;
  void RestartLevel() override;
  void GoToMenu() override;
  void TogglePause() override;
  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();
  int StoredUnlockedLevel() const override { return UnlockedLevel(); }
  int StoredBestScore() const override { return BestScore(); }

  // Threats, called by the chef and the capture tool.
  bool IsBlockedByCover(Vec2 from, Vec2 to) const;
  void RegisterDetection();
  bool TelegraphActive() const;
  void BeginSwat(Vec2 target, float telegraphTime);
  void DebugSwat();
  void DebugSweep();
  void DebugTimeout();

  // Skills and the rule step (public so tests and the capture tool can drive them).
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

  // Capture tool helpers that are plain logic (public for tests).
  FoodItem* FoodById(const std::string& id) const;
  CoverItem* CoverById(const std::string& id) const;
  std::vector<Vec2> EyeLineFor(Vec2 spot) const;  // candidate chef positions, in order
  Vec2 HideSpot(const CoverItem* cover) const;
  Vec2 BackOffSpot() const;
  // Where StepIntoView would put the roach and the chef, with their gap.
  struct Staging {
    Vec2 Spot, Eye;
  };
  Staging ChooseStaging() const;
  static const char* ChefStateName(ChefState s);         // "Unaware" ... "Pursuit"
  static bool IsFrameFileName(const std::string& name);  // "f" + five or more digits + ".png"
  static std::string FrameFileName(int frame);
  // Creates a capture folder (clearing old frames if asked) and checks that it takes files; if not,
  // one line on stderr, quit with exit code 2, false.
  static bool CaptureFolderReady(const std::string& folder, const char* what, bool clearFrames);
  int MovieFrame() const { return _movieFrame; }
  Vec2 MovieMove() const { return _movieMove; }
  void StartMovieForTests(std::string dir);  // movie mode without the recorder

  // Test and capture hooks on the level state.
  void SetFoodEaten(float v);
  void SetTimeLeft(float v) { _timeLeft = v; }
  void SetSweepTimer(float v) { _sweepTimer = v; }
  void SetMovieInvulnerable(bool on) { _movieInvuln = on; }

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

 public:
  // Capture tool: screenshot tour and auto-start (capture/capture_shots.cpp).
  plat::Routine CaptureSession(std::string folder);
  plat::Routine Shot(std::string path);
  plat::Routine GetChased();
  plat::Routine PlaceInSight();
  plat::Routine AutoStart();
  // Capture runs repeat exactly: a fixed step per frame whatever the load, a fixed seed, and no
  // notice of the window focus (nobody sits at it).
  void FixCaptureClock(float fps);
  // Movie takes (capture/capture_movie.cpp).
  plat::Routine RecordMovie(std::string folder, std::string take);
  plat::Routine Frame();
  plat::Routine Hold(int frames);
  plat::Routine HoldUntil(std::function<bool()> done, int frames);
  plat::Routine MoveTo(Vec2 target, int frames, float arrive = 24);
  plat::Routine RushTo(Vec2 target, int frames, float arrive = 26);
  plat::Routine Nibble(FoodItem* food, int frames);
  void MovieGrab();
  void SettleMovieFrames(size_t keep);  // reports finished frames; more than `keep` in flight are waited for
  void MovieNote(const std::string& what);
  plat::Routine TakeTitle();
  plat::Routine TakeBrief();
  plat::Routine TakeEat();
  plat::Routine TakeEscape();
  plat::Routine TakeSweep();
  plat::Routine TakeFinale();
  plat::Routine TakeControls();
  // The chase take and its staging (capture/capture_chase.cpp).
  plat::Routine TakeChase();
  plat::Routine StepIntoView();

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
  bool _capturing = false;  // a capture run: nobody is at the window, so focus means nothing
  bool _movieMode = false;
  bool _movieInvuln = false;
  int _movieFrame = 0;
  std::string _movieDir;
  // Built in place, so the frames of play (a sweep, a loss) allocate nothing once they have grown.
  std::vector<FoodItem*> _sweepCandidates;
  std::string _message;
  Vec2 _movieMove;
  float _introTimer = 0;
  float _resultCooldown = 0;
  LaunchOptions _options;
  std::vector<plat::Rgba8> _movieTex;         // readback buffer, reused while the size holds
  std::shared_ptr<MovieWriter> _movieWriter;  // the recorder writes frames behind the game; tests write at once
  int _movieTexW = 0, _movieTexH = 0;
};
