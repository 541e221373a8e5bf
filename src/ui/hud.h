// The interface, assembled in code at start-up: the element kit, the six screens, the in-play bar,
// the touch controls, and keyboard / gamepad focus on the menus.
//
//   hud.cpp          set-up, the element kit, the touch widgets' builders
//   hud_screens.cpp  the start screen, briefing, pause, results and game over; SetStatus
//   hud_play.cpp     the top bar, hint, toast, touch input, UpdateHud, mute toggles
//   hud_focus.cpp    menu navigation with arrow keys, Tab, d-pad and stick
//   hud_layout.cpp   docking to the screen's shape: top bar, touch corners, cards, the turn card
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_config.h"
#include "game/game_status.h"
#include "game/levels.h"
#include "platform/scene.h"
#include "platform/text/text_layout.h"
#include "ui/play_notices.h"
#include "ui/screen_fit.h"
#include "ui/screens/briefing_screen.h"
#include "ui/screens/game_over_card.h"
#include "ui/screens/how_to_screen.h"
#include "ui/screens/pause_menu.h"
#include "ui/screens/result_card.h"
#include "ui/screens/start_screen.h"
#include "ui/screens/turn_card.h"
#include "ui/top_bar.h"
#include "ui/touch_controls.h"
#include "ui/widget_kit.h"
#include "visuals/art.h"

class MenuActions;

namespace plat {
class Button;
class Canvas;
class Font;
class CanvasGroup;
class Image;
class Label;
class RectTransform;
}  // namespace plat

class Hud : public plat::Behaviour {
 public:
  static Hud* Instance;    // the one interface, set by Build
  static bool ForceTouch;  // "-touch": touch controls on any platform

  void Build(MenuActions* actions);  // the controller, as the menus see it

  // ---- screens (hud_screens.cpp)
  void SetStatus(GameStatus status);  // shows exactly that state's screens
  void ShowBriefing(const LevelDef& def);
  void ShowHowTo();   // the briefing card with the how-to text, still in Start
  void LeaveHowTo();  // back to the start screen
  void SetBestScore(int best);
  void ShowResults(int stars, int earned);
  void ShowVictoryScore(int total);
  void SetGameOver(std::string_view title, std::string_view sub, std::string_view hint);

  // ---- in play (hud_play.cpp)
  void UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                 float decoyRatio, bool escapeUnlocked, const std::string& levelName, bool isHiding);
  void TickInput();  // touch pads and taps -> MoveAxis, DashPressed, DecoyPressed
  Vec2 MoveAxis() const { return _touch.MoveAxis(); }
  bool DashPressed() const { return _touch.DashPressed(); }
  bool DecoyPressed() const { return _touch.DecoyPressed(); }
  bool TouchControlsVisible() const;
  void ShowToast(std::string_view message);
  void ToggleMusic();
  void ToggleSfx();
  void RefreshMuteLabels();
  // A confirm key on a result card, once the controller accepts it: presses the focused button.
  // False when the card has no button to press.
  bool PressFocused();

  // ---- screen shape (hud_layout.cpp)
  // Docks and scales the interface for the app's window and the camera's viewport; nothing when
  // neither changed since the last call.
  void FitScreen(Rect viewport);
  void FitScreen(const ScreenMetrics& metrics, Rect viewport);
  const ScreenFit& Fit() const { return _fit; }
  bool TurnCardShown() const;  // upright: the card asking to turn the device covers all

  // ---- motion (hud_motion.cpp)
  static constexpr float IntroSeconds = 0.25f;  // a card's fade and scale in, unscaled time
  bool Animating() const;                       // something on the interface moves this frame

  // ---- inspection (tests, capture)
  GameStatus ShownStatus() const { return _status; }
  bool BriefingIsHowTo() const { return _howTo.Shown(); }
  plat::Canvas* GetCanvas() const { return _canvas; }
  plat::Font* GetFont() const { return _font; }
  plat::Button* Focused() const { return _focused; }  // the menu button with the focus ring, if shown
  const std::string& BestText() const;
  const std::string& OverTitle() const;
  const std::string& OverSub() const;
  const std::string& OverHint() const;
  const std::string& ToastText() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildFocusRing(plat::Node* canvas);
  void RefreshTurnNote();  // the turn card's last line, by whether a level is under way
  void ApplyFit();
  void OnGoButton();
  static void SetActive(plat::Node* node, bool on);

  // Motion (hud_motion.cpp): cards fade and grow in, stars pop, scores count up, the start card lives.
  void BuildMotion();
  std::array<Screen*, 6> Screens();  // in the order they were built
  std::array<const Screen*, 6> Screens() const;
  void ShowScreen(Screen& screen, bool on);
  void TickMotion(float dt);
  float CardFitScale(const plat::RectTransform* card) const;

  // Focus (hud_focus.cpp).
  plat::Node* FocusGroup() const;    // the panel whose buttons take the focus now, if any
  plat::Button* FirstFocus() const;  // where the focus starts on that panel
  bool ResultShown() const;          // a result card, whose confirm key the controller times
  void Focus(plat::Button* button);
  void ResetFocus();
  void TickFocus();

  MenuActions* _game = nullptr;
  plat::Font* _font = nullptr;
  std::unique_ptr<WidgetKit> _kit;
  plat::Canvas* _canvas = nullptr;
  GameStatus _status = GameStatus::Start;

  TopBar _topBar;
  PlayNotices _notices;
  TouchControls _touch;
  StartScreen _start;
  BriefingScreen _briefing;
  HowToScreen _howTo{_briefing};
  PauseMenu _pause;
  ResultCard _complete, _victory;
  GameOverCard _gameOver;

  // Where the focus starts on each card.
  plat::RectTransform* _focusRing = nullptr;
  plat::Button* _focused = nullptr;
  bool _stickHeld = false;   // the stick is out of its dead zone (one step per push)
  uint64_t _focusSince = 0;  // frame the current menu took the focus

  // Screen shape (hud_layout.cpp).
  TurnCard _turn;
  ScreenFit _fit;
  bool _fitted = false;
};
