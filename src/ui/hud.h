// The interface, assembled in code at start-up. The HUD owns its parts and routes the controller's
// calls to them: the screens (start, how-to, briefing, pause, the result cards, game over, the turn
// card), the in-play top bar, notices and touch controls, and the menu focus. It shows exactly the
// screens of the game state it is given and fits every part to the screen's shape.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_config.h"
#include "data/levels.h"
#include "platform/scene.h"
#include "play/game_status.h"
#include "play/player_command.h"
#include "ui/menu_focus.h"
#include "ui/play_notices.h"
#include "ui/screen_fit.h"
#include "ui/screens/briefing_screen.h"
#include "ui/screens/game_over_card.h"
#include "ui/screens/how_to_screen.h"
#include "ui/screens/pause_menu.h"
#include "ui/screens/result_card.h"
#include "ui/screens/select_screen.h"
#include "ui/screens/settings_screen.h"
#include "ui/screens/start_screen.h"
#include "ui/screens/turn_card.h"
#include "ui/top_bar.h"
#include "ui/touch_controls.h"
#include "ui/widget_kit.h"

class MenuActions;

namespace plat {
class Button;
class Canvas;
class CanvasGroup;
class Font;
class RectTransform;
}  // namespace plat

class Hud : public plat::Behaviour {
 public:
  static Hud* Instance;    // the one interface, set by Build
  static bool ForceTouch;  // "-touch": touch controls on any platform

  void Build(MenuActions* actions);  // the controller, as the menus see it

  // ---- screens
  void SetStatus(GameStatus status);  // shows exactly that state's screens
  void ShowBriefing(const LevelDef& def);
  void ShowHowTo();    // the briefing card with the how-to text, still in Start
  void LeaveHowTo();   // back to the start screen
  void ShowSelect();   // the level select, still in Start
  void LeaveSelect();  // back to the start screen
  bool SelectShown() const { return _select.Shown(); }
  const SelectScreen& Select() const { return _select; }
  // The result cards' lines under the score: why stars were missed, and what was a new record.
  void ShowRecordLines(const std::string& missed, const std::string& news);
  // What the buttons of the result card for `card` (LevelComplete, Victory or GameOver) lead to.
  void OfferSteps(GameStatus card, const CardSteps& steps);
  const CardSteps& OfferedSteps(GameStatus card) const;
  // The settings card over the start or the pause card; leaving it shows that card again.
  void ShowSettings();
  void LeaveSettings();
  bool SettingsShown() const { return _settings.Shown(); }
  void SettingsChanged();  // the touch buttons' size and side follow at once
  // What the touch controls must leave in sight (the exit, the food), world rectangles.
  void KeepClearOfTouch(std::vector<Rect> world);
  // A touch screen has no keys to name: the start card, the bar, the how-to and the turn card say
  // what to touch instead; elsewhere the bar names the keys as bound. Called as each state shows,
  // and once "-touch" is known.
  void RefreshTouchWords();
  void SetBestScore(int best);
  void ShowResults(int stars, int earned);
  void ShowVictoryScore(int total);
  void SetGameOver(std::string_view title, std::string_view sub, std::string_view hint);

  // ---- in play
  void UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                 float decoyRatio, bool escapeUnlocked, std::string_view levelName, bool isHiding);
  void TickInput();  // touch pads and taps -> MoveAxis, DashPressed, DecoyPressed
  Vec2 MoveAxis() const { return _touch.MoveAxis(); }
  bool DashPressed() const { return _touch.DashPressed(); }
  bool DecoyPressed() const { return _touch.DecoyPressed(); }
  bool TouchControlsVisible() const { return _touch.Visible(); }
  void ShowToast(std::string_view message) { _notices.ShowToast(message); }
  void ShowPrompt(std::string_view text) { _notices.ShowPrompt(text); }  // the teaching night's
  const std::string& PromptText() const { return _notices.PromptText(); }
  void ToggleMusic();
  void ToggleSfx();
  void RefreshMuteLabels();
  // A confirm key on a result card, once the controller accepts it: presses the focused button.
  // False when the card has no button to press.
  bool PressFocused();
  // The frame's command, for the menus: their focus steps, presses and the how-to's way back.
  void TakeCommand(const PlayerCommand& command) { _command = command; }

  // ---- screen shape
  // Docks and scales the interface for the app's window and the camera's viewport; nothing when
  // neither changed since the last call.
  void FitScreen(Rect viewport);
  void FitScreen(const ScreenMetrics& metrics, Rect viewport);
  const ScreenFit& Fit() const { return _fit; }
  bool TurnCardShown() const { return _turn.Shown(); }  // upright: the card asking to turn the device covers all

  // ---- motion
  bool Animating() const;  // something on the interface moves this frame

  // ---- inspection (tests, capture)
  GameStatus ShownStatus() const { return _status; }
  bool BriefingIsHowTo() const { return _howTo.Shown(); }
  const SettingsScreen& SettingsCard() const { return _settings; }
  plat::Canvas* GetCanvas() const { return _canvas; }
  plat::Font* GetFont() const { return _font; }
  plat::Button* Focused() const { return _focus.Focused(); }  // the menu button with the focus ring, if shown
  const std::string& BestText() const { return _start.BestText(); }
  const std::string& ControlsText() const { return _start.ControlsText(); }
  const std::string& HowToText() const { return _howTo.Text(); }
  const std::string& OverTitle() const { return _gameOver.Title(); }
  const std::string& OverSub() const { return _gameOver.Sub(); }
  const std::string& OverHint() const { return _gameOver.Hint(); }
  const std::string& ToastText() const { return _notices.ToastText(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  std::array<Screen*, 8> Screens();  // the card screens, in the order they were built
  std::array<const Screen*, 8> Screens() const;
  void ShowScreen(Screen& screen, bool on);
  void OnGoButton();
  void TickMotion(float dt);
  float CardFitScale(const plat::RectTransform* card) const;
  void ApplyFit();
  void RefreshTurnNote();  // the turn card's last line, by whether a level is under way
  void DockTouch();        // the touch controls, clear of what they must not cover

  // Focus.
  plat::Node* FocusGroup() const;    // the panel whose buttons take the focus now, if any
  plat::Button* FirstFocus() const;  // where the focus starts on that panel
  bool ResultShown() const;          // a result card, whose confirm key the controller times
  void ResetFocus();
  void TickFocus();

  MenuActions* _game = nullptr;
  plat::Font* _font = nullptr;
  std::unique_ptr<WidgetKit> _kit;
  plat::Canvas* _canvas = nullptr;
  GameStatus _status = GameStatus::Start;

  // The parts, in the order they are built (which is the order they draw in).
  TopBar _topBar;
  PlayNotices _notices;
  TouchControls _touch;
  StartScreen _start;
  BriefingScreen _briefing;
  HowToScreen _howTo{_briefing};
  PauseMenu _pause;
  ResultCard _complete, _victory;
  GameOverCard _gameOver;
  SelectScreen _select;
  SettingsScreen _settings;
  MenuFocus _focus;
  TurnCard _turn;

  static constexpr float BarFadeSeconds = 0.35f;
  plat::CanvasGroup* _barGroup = nullptr;  // the top bar's fade
  float _barFade = -1;                     // seconds into the bar's fade after a win; -1 when none

  PlayerCommand _command;  // this frame's, from the controller
  ScreenFit _fit;
  bool _fitted = false;
  std::vector<Rect> _keepClear;  // world rectangles
};
