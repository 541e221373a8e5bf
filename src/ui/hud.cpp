// Set-up and the element kit every screen is built from.
#include "ui/hud.h"

#include "audio/sfx.h"
#include "platform/input.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"

Hud* Hud::Instance = nullptr;
bool Hud::ForceTouch = false;

void Hud::Build(MenuActions* game) {
  Instance = this;
  _game = game;
  _font = plat::DefaultUiFont();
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

  _topBar.Build(
      *_kit, canvasNode,
      {.menu = [this] { _game->TogglePause(); }, .music = [this] { ToggleMusic(); }, .sfx = [this] { ToggleSfx(); }});
  RefreshMuteLabels();
  _notices.Build(*_kit, canvasNode);
  _touch.Build(*_kit, canvasNode, plat::Input::IsMobilePlatform() || ForceTouch);
  _start.Build(*_kit, canvasNode, game, [this] { ShowHowTo(); });
  _briefing.Build(*_kit, canvasNode, [this] { OnGoButton(); });
  _pause.Build(
      *_kit, canvasNode, game, [this] { ToggleMusic(); }, [this] { ToggleSfx(); });
  RefreshMuteLabels();
  _complete.Build(*_kit, canvasNode, ResultCard::LevelComplete(game));
  _victory.Build(*_kit, canvasNode, ResultCard::Victory(game));
  _gameOver.Build(*_kit, canvasNode, game);
  BuildFocusRing(canvasNode);
  BuildMotion();
  _turn.Build(*_kit, canvasNode);
}

void Hud::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Hud::SetActive(plat::Node* node, bool on) { WidgetKit::SetActive(node, on); }
