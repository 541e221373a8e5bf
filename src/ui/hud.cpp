#include "ui/hud.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "data/game_config.h"
#include "data/settings.h"
#include "data/text.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/text/font_library.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"

Hud* Hud::Instance = nullptr;
bool Hud::ForceTouch = false;

using plat::Input;

// ---- set-up ----------------------------------------------------------------------------------

void Hud::Build(MenuActions* game) {
  Instance = this;
  _game = game;
  _font = plat::UiFont(GameConfig::UiFont());
  _kit = std::make_unique<WidgetKit>(_font);

  plat::Node* canvasNode = GetNode()->CreateChild("HUD Canvas");
  canvasNode->AddComponent<plat::RectTransform>();
  _canvas = canvasNode->AddComponent<plat::Canvas>();
  _canvas->SetSortingOrder(100);
  auto* scaler = canvasNode->AddComponent<plat::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  // Off 16:9 the blend alone would push the top bar's right end (the menu and sound buttons) or the
  // touch pad's lower keys out of the window.
  scaler->keepReferenceOnScreen = true;
  canvasNode->AddComponent<plat::GraphicRaycaster>();

  if (!plat::EventSystem::Current()) GetNode()->CreateChild("EventSystem")->AddComponent<plat::EventSystem>();

  WidgetKit& kit = *_kit;
  _topBar.Build(
      kit, canvasNode,
      {.menu = [this] { _game->AskPause(); }, .music = [this] { ToggleMusic(); }, .sfx = [this] { ToggleSfx(); }});
  _barGroup = _topBar.Root()->AddComponent<plat::CanvasGroup>();
  _notices.Build(kit, canvasNode);
  _touch.Build(kit, canvasNode, Input::IsMobilePlatform() || ForceTouch);
  _start.Build(
      kit, canvasNode, game, [this] { ShowHowTo(); }, [this] { ShowSelect(); }, [this] { ShowSettings(); });
  _briefing.Build(kit, canvasNode, [this] { OnGoButton(); });
  _briefing.BuildSideButton(kit, std::string(Text::Get("tutorial.button")), [this] { _game->StartTutorial(); });
  _pause.Build(kit, canvasNode, game,
               {.music = [this] { ToggleMusic(); },
                .sfx = [this] { ToggleSfx(); },
                .settings = [this] { ShowSettings(); },
                .fullscreen = [game] { game->ToggleFullscreen(); }});
  RefreshMuteLabels();
  _complete.Build(kit, canvasNode, ResultCard::LevelComplete(game));
  _victory.Build(kit, canvasNode, ResultCard::Victory(game));
  _gameOver.Build(kit, canvasNode, game);
  _select.Build(kit, canvasNode, game, [this] { LeaveSelect(); });
  _settings.Build(kit, canvasNode, {.back = [this] { LeaveSettings(); }, .refocus = [this] { ResetFocus(); }}, game);
  _focus.Build(kit, canvasNode);
  // The cards' fades, the stars and the start card's life come after every panel, as they always
  // have: the nodes' order decides what draws over what.
  for (Screen* s : Screens()) s->BuildIntro();
  _complete.BuildStars(kit);
  _victory.BuildStars(kit);
  _start.BuildLife();
  _turn.Build(kit, canvasNode);
}

void Hud::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::array<Screen*, 8> Hud::Screens() {
  return {&_start, &_briefing, &_pause, &_complete, &_victory, &_gameOver, &_select, &_settings};
}

std::array<const Screen*, 8> Hud::Screens() const {
  return {&_start, &_briefing, &_pause, &_complete, &_victory, &_gameOver, &_select, &_settings};
}

// ---- screens ---------------------------------------------------------------------------------

void Hud::SetStatus(GameStatus status) {
  _status = status;
  ShowScreen(_settings, false);
  RefreshTouchWords();
  if (status == GameStatus::Start) _start.Refresh();
  const bool bar = status == GameStatus::Briefing || status == GameStatus::Paused || status == GameStatus::Playing;
  const bool won = status == GameStatus::LevelComplete || status == GameStatus::Victory;
  // A won level's bar fades out while its card bounces in; every other change is at once.
  if (won && _topBar.Root()->ActiveSelf()) {
    if (_barFade < 0) _barFade = 0;
  } else {
    _barFade = -1;
    _barGroup->alpha = 1;
    WidgetKit::SetActive(_topBar.Root(), bar);
  }
  ShowScreen(_start, status == GameStatus::Start);
  if (status != GameStatus::Briefing) _howTo.Hide();
  ShowScreen(_briefing, status == GameStatus::Briefing);
  ShowScreen(_pause, status == GameStatus::Paused);
  ShowScreen(_complete, status == GameStatus::LevelComplete);
  ShowScreen(_victory, status == GameStatus::Victory);
  ShowScreen(_gameOver, status == GameStatus::GameOver);
  ShowScreen(_select, false);  // opened from the start card, after it shows
  _notices.Hide();
  const bool touch = Input::IsMobilePlatform() || ForceTouch;
  WidgetKit::SetActive(_touch.Root(), status == GameStatus::Playing && touch);
  _topBar.PlaceOver(_pause.Panel(), status == GameStatus::Paused);
  RefreshTurnNote();
  _briefing.ResetButton();
  ResetFocus();
}

void Hud::ShowScreen(Screen& screen, bool on) {
  if (screen.Show(on)) TickMotion(0);  // its first frame already shows it faded and small
}

void Hud::ShowBriefing(const LevelDef& def) {
  _howTo.Hide();
  _briefing.ShowLevel(def);
}

void Hud::ShowHowTo() {
  ShowScreen(_start, false);
  ShowScreen(_briefing, true);
  _howTo.Show();
  ResetFocus();
}

void Hud::LeaveHowTo() {
  if (_howTo.Shown()) SetStatus(GameStatus::Start);
}

void Hud::ShowSelect() {
  _howTo.Hide();
  ShowScreen(_briefing, false);
  ShowScreen(_start, false);
  _focus.Start(nullptr, nullptr);  // the ring leaves the old rows before they go
  _select.Open();
  ShowScreen(_select, true);
  ResetFocus();
}

void Hud::LeaveSelect() {
  if (_select.Shown()) SetStatus(GameStatus::Start);
}

void Hud::ShowRecordLines(const std::string& missed, const std::string& news) {
  _complete.SetRecordLines(missed, news);
  _victory.SetRecordLines(missed, news);
}

void Hud::OfferSteps(GameStatus card, const CardSteps& steps) {
  if (card == GameStatus::LevelComplete) _complete.SetSteps(steps);
  if (card == GameStatus::Victory) _victory.SetSteps(steps);
  if (card == GameStatus::GameOver) _gameOver.SetSteps(steps);
}

const CardSteps& Hud::OfferedSteps(GameStatus card) const {
  if (card == GameStatus::Victory) return _victory.Steps();
  return card == GameStatus::GameOver ? _gameOver.Steps() : _complete.Steps();
}

void Hud::ShowSettings() {
  if (_status != GameStatus::Start && _status != GameStatus::Paused) return;
  _howTo.Hide();
  ShowScreen(_start, false);
  ShowScreen(_briefing, false);
  ShowScreen(_pause, false);
  _settings.Open();
  ShowScreen(_settings, true);
  ResetFocus();
}

void Hud::LeaveSettings() {
  if (_settings.Shown()) SetStatus(_status);
}

void Hud::SettingsChanged() {
  DockTouch();
  RefreshTouchWords();  // the lines that name keys follow a rebinding at once
}

void Hud::RefreshTouchWords() {
  const bool touch = Input::IsMobilePlatform() || ForceTouch;
  _start.SetTouch(touch);
  // The bar names the keys as bound now.
  const KeyBindings& keys = Settings::Current().keys;
  // Appended, not "[" + ...: g++ 12 warns falsely on that.
  auto bracketed = [](const std::string& name) {
    std::string s = "[";
    s += name;
    s += ']';
    return s;
  };
  if (touch)
    _topBar.SetReadyWords(std::string(Text::Get("touch.ready")), std::string(Text::Get("touch.ready")));
  else
    _topBar.SetReadyWords(bracketed(SettingsScreen::KeyName(keys.KeyOf(Action::Dash))),
                          bracketed(SettingsScreen::KeyName(keys.KeyOf(Action::Decoy))));
  _howTo.SetTouch(touch);
  _turn.SetTouch(touch);
}

void Hud::KeepClearOfTouch(std::vector<Rect> world) {
  _keepClear = std::move(world);
  DockTouch();
}

void Hud::DockTouch() {
  // The world's 1280 x 720 fills the playfield's view on the canvas.
  const Rect& v = _fit.View;
  const float sx = v.w / GameConfig::CanvasWidth, sy = v.h / GameConfig::CanvasHeight;
  std::vector<Rect> canvas;
  canvas.reserve(_keepClear.size());
  for (const Rect& r : _keepClear) canvas.push_back({v.x + r.x * sx, v.y + r.y * sy, r.w * sx, r.h * sy});
  _touch.Dock(_fit, canvas);
}

void Hud::OnGoButton() {
  // In the how-to view the game is still at the start screen: the card's button leads back there.
  if (_howTo.Shown()) {
    LeaveHowTo();
    return;
  }
  _game->BeginPlay();
}

void Hud::SetBestScore(int best) { _start.SetBestScore(best); }

void Hud::ShowResults(int stars, int earned) {
  _complete.SetStars(stars);
  _complete.SetScore(earned);
  _victory.SetStars(stars);
}

void Hud::ShowVictoryScore(int total) { _victory.SetScore(total); }

void Hud::SetGameOver(std::string_view title, std::string_view sub, std::string_view hint) {
  _gameOver.Set(title, sub, hint);
}

// ---- in play ---------------------------------------------------------------------------------

void Hud::UpdateHud(float foodProgress, float foodQuota, int level, float timeLeft, int score, float dashRatio,
                    float decoyRatio, bool escapeUnlocked, std::string_view levelName, bool /*isHiding*/) {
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

void Hud::TickInput() { _touch.Tick(); }

void Hud::ToggleMusic() {
  if (Sfx* s = Sfx::Instance) s->SetMusicMuted(!s->MusicMuted());
  RefreshMuteLabels();
}

void Hud::ToggleSfx() {
  if (Sfx* s = Sfx::Instance) s->SetSfxMuted(!s->SfxMuted());
  RefreshMuteLabels();
}

void Hud::RefreshMuteLabels() {
  Sfx* s = Sfx::Instance;
  const bool musicOff = s && s->MusicMuted(), sfxOff = s && s->SfxMuted();
  _topBar.ShowMuted(musicOff, sfxOff);
  _pause.ShowSound(musicOff, sfxOff);
}

// ---- screen shape ----------------------------------------------------------------------------

void Hud::FitScreen(Rect viewport) {
  plat::App* app = plat::App::Instance();
  if (!app) return;
  ScreenMetrics m{app->OutputWidth(), app->OutputHeight(), app->PixelRatio(), app->DisplayDpi(),
                  Input::IsMobilePlatform()};
  FitScreen(m, viewport);
}

void Hud::FitScreen(const ScreenMetrics& metrics, Rect viewport) {
  ScreenFit fit = ScreenFit::For(metrics, viewport);
  if (_fitted && fit == _fit) return;
  _fit = fit;
  _fitted = true;
  ApplyFit();
}

void Hud::ApplyFit() {
  const ScreenFit& f = _fit;
  if (_canvas) _canvas->SetMinTextPixels(f.MinTextPixels);
  // The view's corners as fractions of the canvas: the bar, the hint and the toast hang from its top.
  const Vec2 canvas{float(f.OutW) / f.Scale, float(f.OutH) / f.Scale};
  const float left = f.View.x / canvas.x, right = (f.View.x + f.View.w) / canvas.x;
  const float top = (f.View.y + f.View.h) / canvas.y;
  // The bar sits at the screen's real top, over the wall where a taller screen shows more of it,
  // so the whole counter stays in sight; the notes hang from the playfield's own top.
  _topBar.Dock(left, right, 1);
  _notices.Dock(left, top);
  _topBar.Layout(f, _font);
  DockTouch();
  for (plat::RectTransform* card : _kit->Cards()) {
    float s = f.CardScale(card->sizeDelta) / f.Scale;
    card->GetNode()->SetLocalScale({s, s, 1});
  }
  _turn.SetShown(f.Upright);
  RefreshTurnNote();
}

void Hud::RefreshTurnNote() {
  _turn.SetNote(_status == GameStatus::Briefing || _status == GameStatus::Playing || _status == GameStatus::Paused);
}

// ---- motion ----------------------------------------------------------------------------------

float Hud::CardFitScale(const plat::RectTransform* card) const {
  return _fitted ? _fit.CardScale(card->sizeDelta) / _fit.Scale : 1.0f;
}

bool Hud::Animating() const {
  for (const Screen* s : Screens())
    if (s->Animating()) return true;
  return _barFade >= 0;
}

void Hud::TickMotion(float dt) {
  for (Screen* s : Screens()) s->Tick(dt, CardFitScale(s->Card()));
  _start.TickLife(dt);
  if (_barFade >= 0) {
    _barFade += dt;
    _barGroup->alpha = 1 - plat::Clamp01(_barFade / BarFadeSeconds);
    if (_barFade >= BarFadeSeconds) {
      WidgetKit::SetActive(_topBar.Root(), false);
      _barGroup->alpha = 1;
      _barFade = -1;
    }
  }
}

// ---- focus -----------------------------------------------------------------------------------
// On every card with buttons (the start screen, the how-to view, the level select, the pause menu,
// the settings and the three result cards) the arrow keys, the d-pad and the left stick move the focus
// ring to the nearest button that way, Tab and Shift+Tab walk the buttons in order, and Enter, Space or
// the gamepad's south button press the focused one. On the briefing the confirm key belongs to the
// controller and no ring shows.

plat::Node* Hud::FocusGroup() const {
  if (_settings.Shown()) return _settings.Panel();
  switch (_status) {
    case GameStatus::Start:
      if (_howTo.Shown()) return _howTo.Panel();
      return _select.Shown() ? _select.Panel() : _start.Panel();
    case GameStatus::Paused: return _pause.Panel();
    case GameStatus::LevelComplete: return _complete.Panel();
    case GameStatus::Victory: return _victory.Panel();
    case GameStatus::GameOver: return _gameOver.Panel();
    case GameStatus::Briefing:
    case GameStatus::Playing: return nullptr;
  }
  return nullptr;
}

plat::Button* Hud::FirstFocus() const {
  if (_settings.Shown()) return _settings.FirstFocus();
  switch (_status) {
    case GameStatus::Start:
      if (_howTo.Shown()) return _howTo.FirstFocus();
      return _select.Shown() ? _select.FirstFocus() : _start.FirstFocus();
    case GameStatus::Paused: return _pause.FirstFocus();
    case GameStatus::LevelComplete: return _complete.FirstFocus();
    case GameStatus::Victory: return _victory.FirstFocus();
    case GameStatus::GameOver: return _gameOver.FirstFocus();
    case GameStatus::Briefing:
    case GameStatus::Playing: return nullptr;
  }
  return nullptr;
}

bool Hud::ResultShown() const {
  return _status == GameStatus::LevelComplete || _status == GameStatus::Victory || _status == GameStatus::GameOver;
}

void Hud::ResetFocus() { _focus.Start(FocusGroup(), FirstFocus()); }

bool Hud::PressFocused() {
  if (!_focus.Holds()) ResetFocus();
  return _focus.Press();
}

void Hud::Update() {
  TickFocus();
  TickMotion(plat::Time::UnscaledDeltaTime());
}

void Hud::TickFocus() {
  if (!FocusGroup() || TurnCardShown()) return;
  // A key row waiting for its key takes the first one, even in the frame the focus moved.
  if (_settings.Waiting()) {
    _settings.TakeCommand(_command, _focus.Focused());
    return;
  }
  // A key that brought this menu up (the controller's confirm on a result screen) is not also
  // a press on it.
  if (_focus.StartedThisFrame()) return;
  if (_howTo.Shown() && _command.Pause) {
    LeaveHowTo();
    return;
  }
  if (_select.Shown() && _command.Pause) {
    LeaveSelect();
    return;
  }
  if (!_focus.Holds()) ResetFocus();
  if (!_focus.Focused()) return;
  // Left and right step the focused value on the settings card; its way back is the pause key.
  if (_settings.Shown() && _settings.TakeCommand(_command, _focus.Focused())) return;
  _focus.Step(_command.Focus);
  // On a result card the controller presses, once its guard against a held dash key has passed.
  if (ResultShown()) return;
  if (_command.Confirm) _focus.Press();
}
