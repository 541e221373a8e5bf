// The game controller: builds everything and wires the parts. Each frame it reads one
// PlayerCommand (CommandReader), runs the state machine, steps the rules of play (PlayRules) and
// hands what happened to presentation (PlayPresenter), and it stores progress on a win.
//
// Spread over several files by concern:
//   game_manager.cpp          creation, command line, frame loop, flow, camera fit
//   game_manager_stage.cpp    the stage that never changes, the swat marker, level set-up
//   game_manager_play.cpp     play's public operations, and the events the controller itself takes
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/daily_kitchen.h"
#include "data/game_config.h"
#include "data/levels.h"
#include "game/command_reader.h"
#include "game/launch_options.h"
#include "game/play_presenter.h"
#include "game/progress.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "play/game_status.h"
#include "play/play_rules.h"
#include "play/player_command.h"
#include "play/run_record.h"
#include "ui/menu_actions.h"

class PlayerRoach;
class ChefHenri;
class Effects;
class DecoyRoach;
class CoverItem;
class FoodItem;
class Hud;
class NightStage;

class GameManager : public plat::Behaviour, public MenuActions, private PlayListener {
  // First, so the actor references below bind to a level state that already exists.
  PlayRules _rules;

 public:
  // The level's actors, as the rules hold them.
  PlayerRoach*& Player = _rules.MutableState().Player;              // made at the first level start, reused after
  ChefHenri*& Chef = _rules.MutableState().Chef;                    // likewise
  std::vector<DecoyRoach*>& Decoys = _rules.MutableState().Decoys;  // live ghost decoys
  std::vector<CoverItem*>& Covers = _rules.MutableState().Covers;   // the level's covers
  std::vector<FoodItem*>& Foods = _rules.MutableState().Foods;      // the level's food, eaten ones included
  ::Effects* Effects = nullptr;                                     // particles and camera shake

  GameStatus Status() const { return _status; }
  float FoodEaten() const { return _rules.State().FoodEaten; }
  float TimeLeft() const { return _rules.State().TimeLeft; }
  int Score() const { return _rules.State().Score; }
  int LevelNumber() const { return _rules.State().LevelNumber; }
  const std::string& NightKey() const { return _rules.State().Def->Key; }  // once a night is laid out
  int Detections() const { return _rules.State().Detections; }
  bool EscapeUnlocked() const { return _rules.State().EscapeUnlocked; }
  int Stars() const { return _rules.State().Stars; }
  const PlayRules& Rules() const { return _rules; }

  // Level flow, called by the interface's buttons, the frame loop and the capture director.
  void StartNewGame() override;
  void ContinueFromSave() override;
  void StartLevel(int number);  // a campaign level by number, clamped
  // Any night by its key ("1".."3", "2-1".."2-6", "tutorial"), into its briefing; "next" then goes
  // on through that night's chapter. The level select and the capture tool call this. False, and
  // nothing changes, when no night has the key.
  bool StartNight(const std::string& key);
  // Today's daily kitchen (the local date), from its briefing; or that of a given day.
  bool DailyOffered() const override { return true; }
  void StartDaily() override;  // today's, by the local date
  void StartDaily(const DailyDate& date);
  bool InDaily() const { return _dailyOn; }  // the night in hand is a daily kitchen
  const DailyDate& DailyDay() const { return _dailyDate; }
  void BeginPlay() override;
  void NextLevel() override;
  void RestartLevel() override;
  void GoToMenu() override;
  void TogglePause() override;
  void AskPause() override;  // a click: at once, and marked on the next recorded frame
  void ChangeSettings(const Settings& next) override;
  void ChooseLanguage(Lang lang) override;
  void ToggleFullscreen() override;
  void StartTutorial() override { StartNight(Progress::TutorialKey); }
  static int UnlockedLevel();  // stored, clamped to 1..number of levels
  static int BestScore();
  int StoredUnlockedLevel() const override { return UnlockedLevel(); }
  int StoredBestScore() const override { return BestScore(); }

  // The level select's nights, records and kept replays.
  std::vector<NightInfo> Nights() const override;
  bool PlayNight(const std::string& key) override;    // false when locked or unknown
  bool WatchReplay(const std::string& key) override;  // false when none is kept or it is refused (a toast says why)
  // Plays a kept run back through the game, each frame steered and stepped as recorded; a pause
  // press from the devices ends it. False when its night cannot be laid out here.
  bool Watch(const RunRecord& run);
  bool Watching() const { return _watch.has_value(); }
  // The step of play the next watched frame takes, if one is left (a film of it keeps its pace).
  std::optional<float> NextWatchedStep() const {
    if (!_watch || _watch->At >= _watch->Run.Frames.size()) return std::nullopt;
    return _watch->Run.Frames[_watch->At].Dt;
  }
  // After a watched run: the same run again, or back to the level select.
  void WatchAgain() override;
  void BackToSelect() override;
  void WatchAtStart(RunRecord run) { _watchFirst = std::move(run); }  // "-replay FILE"

  // A run nobody watches or plays by hand (the capture director, replays, tests).
  void SetUnattended(bool on) { _unattended = on; }  // focus loss and hidden windows mean nothing
  // While set, every frame's command is this one instead of the devices'.
  void Steer(std::optional<PlayerCommand> command) { _steer = command; }
  void SetInvulnerable(bool on) { _rules.SetInvulnerable(on); }  // a landed swat does not end the level

  // Runs: level `level` from its briefing straight into play, the chance seeded with seed. Every
  // run, played or steered, is recorded from its first frame of play until the level ends.
  // Replaying a record steers a fresh run through the same frames (game/run_replay.h).
  void BeginRun(int level, uint32_t seed);
  const RunRecord& Recorded() const { return _run; }
  const PlayEvents& RecordedEvents() const { return _runEvents; }  // everything play reported in it

  // Threats, for tests and the capture director (the chef asks the rules through PlayWorld).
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
  void TickGame(float dt, Vec2 move);  // one play tick with this move, as a frame in play runs it
  void SweepFood(int count);

  const LevelDef* Def() const { return _rules.State().Def.get(); }
  LevelDef* MutableDef() { return _rules.State().Def.get(); }  // tests and scripted takes adjust the running level
  const SwatState& GetTelegraph() const { return _rules.State().Swat; }
  plat::Node* EntityRoot() const { return _entityRoot; }
  plat::Node* FxRoot() const { return _fxRoot; }
  plat::Camera* Cam() const { return _cam; }
  // Where the playfield's 1280 x 720 shows in the window, normalised (origin bottom left): the
  // camera itself sees the whole window, the kitchen's scenery beyond the playfield included.
  plat::Rect PlayView() const { return _playView; }
  NightStage* Night() const { return _night; }
  plat::SpriteRenderer* ExitCrack() const { return _exit; }
  plat::SpriteRenderer* ExitGlow() const { return _exitGlow; }
  float ExitPop() const { return _presenter.ExitPop(); }
  float SweepTimer() const { return _rules.State().SweepTimer; }

  // The running level's food and covers by their ids; nullptr when it has none of that id.
  FoodItem* FoodById(const std::string& id) const;
  CoverItem* CoverById(const std::string& id) const;
  Hud* GetHud() const { return _hud; }

  // Test and capture hooks on the level state.
  void SetFoodEaten(float v) { _rules.SetFoodEaten(v); }
  void SetTimeLeft(float v) { _rules.MutableState().TimeLeft = v; }
  void SetSweepTimer(float v) { _rules.MutableState().SweepTimer = v; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Creation and the frame.
  void FitCamera();
  void AdvanceFromResult();
  void SetStatus(GameStatus s);
  void ShowState() const;  // tells the host (a page acts on play and pause)

  // Stage and level set-up.
  void LayOut(std::shared_ptr<LevelDef> def, bool daily = false);  // then its briefing
  void BuildStage();
  void MakeTrim(float x, float y, float w, float h, Color color);
  struct Edges {
    bool left, right, bottom, top;
  };
  // A piece of the kitchen at `at` in the world, its edge pixels stretched past the sides that face
  // outward.
  void MakeScenery(const std::string& artName, Rect at, Edges outward);
  void BuildTelegraph();

  // Play: a frame's step, and the events the controller takes itself before presentation shows them.
  void PlayFrame(float dt, const PlayerCommand& command);
  void StepSwat(float dt);
  void OnPlayEvent(const PlayEvent& event) override;
  void KeepWin(const play::Won& won);  // progress, records, the best run's replay
  void RebuildHud();                   // after a change of language
  void TellUnsaved();                  // once a run: progress could not be written
  // Recording and watching, around a frame's command.
  const RunFrame* NextWatched(const PlayerCommand& devices);
  void RecordFrame(float dt, const PlayerCommand& command);
  void LeaveWatch();  // back to the level select
  // What the card after the night in hand offers: never a night the player's own progress keeps
  // shut, whatever a watched run reached.
  CardSteps StepsAfter(bool won, bool final) const;
  bool OpenToPlayer(const std::string& key) const;  // the level select would let them play it

 private:
  GameStatus _status = GameStatus::Start;
  PlayPresenter _presenter;
  SharedChance _chance;  // presentation's chance: today the one stream the rules draw from too
  CommandReader _reader;
  std::optional<PlayerCommand> _steer;
  bool _unattended = false;  // a capture run or a replay: nobody is at the window, so focus means nothing
  bool _recording = false;
  bool _pauseClicked = false;                      // toggled by a click since the last recorded frame
  bool _recordedThisFrame = false;                 // this frame went into the record
  plat::Random::State _layoutChance{};             // as the running level was laid out
  std::optional<plat::Random::State> _lastChance;  // as the last recorded frame left it
  RunRecord _run;
  struct Watched {
    RunRecord Run;
    size_t At = 0;
  };
  std::optional<Watched> _watch;
  std::optional<RunRecord> _watchFirst;
  std::optional<RunRecord> _watched;  // the run the night in hand plays back, kept for watching again
  std::string _lastNews, _lastMiss;   // the result card's record lines, kept for tests
  std::string_view _promptId;         // the teaching night's lesson whose words _prompt holds
  std::string _prompt;
  PlayEvents _runEvents;

  plat::Node* _entityRoot = nullptr;
  plat::Node* _fxRoot = nullptr;
  plat::Camera* _cam = nullptr;
  Hud* _hud = nullptr;
  plat::SpriteRenderer* _exit = nullptr;
  plat::SpriteRenderer* _exitGlow = nullptr;
  int _lastW = 0, _lastH = 0;
  plat::Rect _playView{0, 0, 1, 1};
  NightStage* _night = nullptr;
  PlayPresenter::Stage _stage;
  bool _toldUnsaved = false;  // the player knows their progress cannot be saved
  std::string _message;       // built in place, so the frame that loses allocates nothing once it has grown
  static constexpr float IntroSeconds = 2.4f;  // the briefing starts play by itself after this
  float _introTimer = 0;
  float _resultCooldown = 0;
  LaunchOptions _options;
  bool _dailyOn = false;             // the night in hand is the daily kitchen of _dailyDate
  DailyDate _dailyDate;              // the day whose kitchen _daily is
  std::shared_ptr<LevelDef> _daily;  // made once a day: the checker takes a moment
};
