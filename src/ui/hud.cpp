// Set-up and the element kit every screen is built from.
#include "ui/hud.h"

#include "audio/sfx.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"

Hud* Hud::Instance = nullptr;
bool Hud::ForceTouch = false;

namespace {
void Confirm() { WidgetKit::ClickSound(); }
}  // namespace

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
  BuildHint(canvasNode);
  BuildTouch(canvasNode);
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

// ---- element kit: the old positional forms, until every part builds with the kit itself --------

plat::RectTransform* Hud::Node(plat::Node* parent, const std::string& name, float x, float y, float w, float h) {
  return _kit->Node(parent, name, {x, y, w, h});
}

plat::RectTransform* Hud::Stretch(plat::Node* parent, const std::string& name) { return _kit->Stretch(parent, name); }

plat::Image* Hud::Box(plat::RectTransform* rt, Color color) { return WidgetKit::Box(rt, color); }

plat::Label* Hud::Label(plat::Node* parent, std::string_view text, float size, Color color, float x, float y, float w,
                        float h, plat::TextAlign align, bool bold) {
  return _kit->Label(parent,
                     {.text = text, .size = size, .color = color, .rect = {x, y, w, h}, .align = align, .bold = bold});
}

void Hud::LiftOffScene(plat::Label* label, float alpha, float distance) {
  WidgetKit::LiftOffScene(label, alpha, distance);
}

plat::Button* Hud::MakeButton(plat::Node* parent, const std::string& text, float x, float y, float w, float h, Color bg,
                              Color fg, std::function<void()> onClick, float fontSize) {
  return _kit->MakeButton(
      parent,
      {.text = text, .size = fontSize, .rect = {x, y, w, h}, .bg = bg, .fg = fg, .onClick = std::move(onClick)});
}

plat::Node* Hud::Panel(plat::Node* canvas, const std::string& name, Color dim) {
  return _kit->Panel(canvas, name, dim);
}

plat::RectTransform* Hud::Card(plat::Node* parent, float w, float h) { return _kit->Card(parent, w, h); }

plat::Image* Hud::Disc(plat::Node* parent, const std::string& name, const SpritePtr& sprite, float size, Color color,
                       bool raycast) {
  float at = 44 - size / 2;
  auto* img = Node(parent, name, at, at, size, size)->GetNode()->AddComponent<plat::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

void Hud::Piece(plat::Node* parent, float cx, float cy, float w, float h, Color color, float angle, SpritePtr sprite) {
  _kit->Piece(parent, {.at = {cx, cy}, .size = {w, h}, .color = color, .angle = angle, .sprite = std::move(sprite)});
}

HoldButton* Hud::PadButton(plat::Node* parent, std::string_view glyph, float x, float y) {
  plat::RectTransform* pad = Node(parent, "pad", x, y, 52, 52);
  auto* rim = pad->GetNode()->AddComponent<plat::Image>();
  rim->sprite = Art::Rim();
  rim->color = {0.55f, 0.34f, 0.06f, 0.85f};
  rim->raycastTarget = false;
  plat::RectTransform* inner = Node(pad->GetNode(), "pad_inner", 4, 4, 44, 44);
  auto* disc = inner->GetNode()->AddComponent<plat::Image>();
  disc->sprite = Art::Dot();
  disc->color = {0.23f, 0.16f, 0.12f, 0.92f};
  disc->raycastTarget = true;
  auto* hold = inner->GetNode()->AddComponent<HoldButton>();
  hold->Background = disc;
  Label(inner->GetNode(), glyph, 19, {0.99f, 0.85f, 0.45f, 1}, 0, 0, 44, 44, plat::TextAlign::MiddleCenter, true);
  return hold;
}

::SkillButton Hud::SkillButton(plat::Node* parent, const std::string& id, std::string_view caption, Color tint, float x,
                               float y, std::function<void()> onClick) {
  ::SkillButton b;
  b.Root = Node(parent, "skill_" + id, x, y, 88, 88);
  // Pressed, it shrinks about its centre rather than towards its corner.
  b.Root->pivot = {0.5f, 0.5f};
  b.Root->anchoredPosition = {x + 44, -(y + 44)};
  b.Tint = tint;
  b.Phase = 0;
  plat::Node* root = b.Root->GetNode();
  b.Glow = Disc(root, "glow", Art::Glow(), 96, tint.WithAlpha(0.22f), false);
  b.Rim = Disc(root, "rim", Art::Rim(), 86, tint.WithAlpha(0.9f), false);
  Disc(root, "hit", Art::Dot(), 74, {0.09f, 0.07f, 0.05f, 0.96f}, true);
  b.Face = Disc(root, "face", Art::Dot(), 66, Color{tint.r * 0.35f, tint.g * 0.35f, tint.b * 0.35f, 0.95f}, false);
  b.Pie = Disc(root, "pie", Art::Dot(), 66, {0, 0, 0, 0.6f}, false);
  b.Pie->type = plat::ImageType::Filled;
  b.Pie->fillOrigin = plat::FillOrigin::Top;
  b.Pie->fillClockwise = false;
  b.Pie->fillAmount = 0;
  SkillIcon(root, id, {1, 1, 1, 1});
  b.DigitsBack = Disc(root, "digits_back", Art::Dot(), 50, {0.06f, 0.05f, 0.04f, 0}, false);
  b.CooldownText = Label(root, "", 24, {1, 1, 1, 1}, 0, 0, 88, 88, plat::TextAlign::MiddleCenter, true);
  LiftOffScene(b.CooldownText, 0.85f, 1);
  auto* tap = root->AddComponent<SkillTap>();
  tap->Target = b.Root;
  tap->OnTap = [onClick = std::move(onClick)] {
    Confirm();
    if (onClick) onClick();
  };
  plat::Label* cap =
      Label(parent, caption, 13, tint.WithAlpha(0.95f), x, y + 90, 88, 18, plat::TextAlign::MiddleCenter, true);
  LiftOffScene(cap, 0.7f, 0.75f);
  return b;
}

void Hud::SkillIcon(plat::Node* parent, std::string_view kind, Color tint) {
  if (kind == "dash") {
    Piece(parent, -12, 5, 14, 4, tint, 34, Art::White());
    Piece(parent, -12, -5, 14, 4, tint, -34, Art::White());
    Piece(parent, 1, 5, 14, 4, tint, 34, Art::White());
    Piece(parent, 1, -5, 14, 4, tint, -34, Art::White());
    return;
  }
  // The ghost stands head up: its head and eyes above the centre, the wavy hem below.
  const Color eye{0.1f, 0.08f, 0.06f, 0.95f};
  Piece(parent, 0, -7, 27, 27, tint, 0, Art::Dot());
  Piece(parent, 0, 2, 27, 22, tint, 0, Art::Dot());
  Piece(parent, -9, 12, 10, 10, tint, 0, Art::Dot());
  Piece(parent, 0, 12, 10, 10, tint, 0, Art::Dot());
  Piece(parent, 9, 12, 10, 10, tint, 0, Art::Dot());
  Piece(parent, -6, -9, 6, 6, eye, 0, Art::Dot());
  Piece(parent, 6, -9, 6, 6, eye, 0, Art::Dot());
}
