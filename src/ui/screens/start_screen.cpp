#include "ui/screens/start_screen.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/key_words.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"
#include "visuals/art.h"

namespace {
using plat::TextAlign;
constexpr float Pi = 3.14159265f;
constexpr float BestY = 452, ControlsY = 480, CardH = 526;  // with the continue button
constexpr float ContinueRoom = 56;                          // what the card loses without it
constexpr float CardW = 620, Inset = 28;                    // the card, and its rim with room inside it
// The drawn title stands on this line above the tagline and reaches no higher than LogoTop.
constexpr float LogoBottom = 92, LogoTop = 2;
// The chef's two eyes, 44 apart and 40 wide, start a little over the title's end.
constexpr float EyeW = 40, EyesW = 44 + EyeW, EyesOverlap = 6, EyesY = 40;
constexpr float TypeEyesX = 478;  // the left eye beside the typed title, when there is no picture
}  // namespace

void StartScreen::Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> showHowTo,
                        std::function<void()> showSelect, std::function<void()> showSettings) {
  _game = game;
  // The kitchen stays in view behind the card, dimmed, not blacked out.
  BuildPanel(kit, canvas, "StartScreen", {0.03f, 0.02f, 0.02f, 0.4f}, {620, CardH}, {0.165f, 0.102f, 0.067f, 0.98f});
  plat::Node* c = _card->GetNode();
  BuildLogo(kit, c);
  kit.Label(c, {.text = Text::Get("start.tagline"),
                .size = 18,
                .color = {0.99f, 0.85f, 0.55f, 1},
                .rect = {0, 88, 620, 26},
                .align = TextAlign::MiddleCenter});
  kit.Label(c, {.text = Text::Get("start.blurb"),
                .size = 16,
                .color = {0.96f, 0.85f, 0.7f, 1},
                .rect = {40, 124, 540, 70},
                .align = TextAlign::UpperCenter});
  _startButton = kit.MakeButton(c, {.name = "play",
                                    .text = std::string(Text::Get("start.play")),
                                    .size = 24,
                                    .rect = {150, 208, 320, 58},
                                    .bg = MenuColors::PrimaryBg,
                                    .fg = MenuColors::PrimaryFg,
                                    .onClick = [this] { _game->StartNewGame(); }});
  kit.MakeButton(c, {.name = "how_to",
                     .text = std::string(Text::Get("start.how_to")),
                     .size = 16,
                     .rect = {150, 334, 155, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = std::move(showHowTo)});
  kit.MakeButton(c, {.name = "select",
                     .text = std::string(Text::Get("select.open")),
                     .size = 16,
                     .rect = {150, 278, 320, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = std::move(showSelect)});
  kit.MakeButton(c, {.name = "settings",
                     .text = std::string(Text::Get("settings.open")),
                     .size = 16,
                     .rect = {315, 334, 155, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = std::move(showSettings)});
  // Its label and presence follow the stored progress each time the start screen is shown.
  _continue = kit.MakeButton(c, {.name = "continue",
                                 .text = Text::Format("start.continue", {"1"}),
                                 .size = 16,
                                 .rect = {150, 390, 320, 46},
                                 .bg = MenuColors::PrimaryBg,
                                 .fg = MenuColors::PrimaryFg,
                                 .onClick = [this] { _game->ContinueFromSave(); }});
  _bestText = kit.Label(c, {.text = Text::Format("start.best", {"0"}),
                            .size = 14,
                            .color = {0.99f, 0.85f, 0.55f, 1},
                            .rect = {0, BestY, 620, 26},
                            .align = TextAlign::MiddleCenter});
  _controlsLine = kit.Label(c, {.text = KeyWords::ControlsLine(Settings::Current().keys),
                                .size = 13,
                                .color = {0.8f, 0.7f, 0.6f, 1},
                                .rect = {0, ControlsY, 620, 24},
                                .align = TextAlign::MiddleCenter});
  Refresh();
}

// The title as drawn lettering, one picture a language; the card is built anew when the language
// changes. Without its picture (a broken install) the title is typed, so the card still names the
// game.
void StartScreen::BuildLogo(WidgetKit& kit, plat::Node* card) {
  const std::string name = Text::Language() == Lang::En ? "logo_en" : "logo_zh";
  Vec2 size = Art::DrawSize(name);
  if (size.x <= 0 || size.y <= 0) {
    BuildTypedLogo(kit, card, {0, 18, CardW, 68});  // room for the descenders of a Latin title
    _eyesX = TypeEyesX;
    return;
  }
  // Smaller only where the picture and the eyes at its end would not fit on the card.
  const float scale =
      std::min({1.0f, (CardW - 2 * Inset - EyesW + EyesOverlap) / size.x, (LogoBottom - LogoTop) / size.y});
  size = {size.x * scale, size.y * scale};
  // Centred, unless the eyes would then pass the card's rim.
  const float right = std::min(CardW / 2 + size.x / 2, CardW - Inset - EyesW + EyesOverlap);
  plat::RectTransform* logo = WidgetKit::Centred(card, "logo", {right - size.x / 2, LogoBottom - size.y / 2}, size);
  WidgetKit::Picture(logo, Art::Single(name), Color::White());
  _eyesX = right - EyesOverlap + EyeW / 2;
}

// The typed stand-in: a dark cut edge, a deep orange side a few units below, the gold face.
void StartScreen::BuildTypedLogo(WidgetKit& kit, plat::Node* card, UiRect rect) {
  auto layer = [&](Vec2 offset, Color colour) {
    UiRect r = rect;
    r.x += offset.x, r.y += offset.y;
    return kit.Label(card, {.text = Text::Get("start.title"),
                            .size = 46,
                            .color = colour,
                            .rect = r,
                            .align = TextAlign::MiddleCenter,
                            .bold = true});
  };
  auto edge = [](plat::Label* label, float distance) {
    auto* outline = label->GetNode()->AddComponent<plat::Outline>();
    outline->effectColor = {0.1f, 0.05f, 0.02f, 1};
    outline->effectDistance = {distance, -distance};
  };
  edge(layer({0, 5}, {0.62f, 0.27f, 0.04f, 1}), 2.5f);
  edge(layer({0, 0}, {1, 0.84f, 0.28f, 1}), 1.5f);
}

// Steam curling up behind the top of the card, and the chef's eyes peeking over the logo; they
// sit inside the card, so no screen shape crops the brows.
void StartScreen::BuildLife() {
  plat::RectTransform* root = _card->GetNode()->CreateChild("life")->AddComponent<plat::RectTransform>();
  root->Stretch();
  _life.Root = root->GetNode();
  for (int i = 0; i < 3; ++i) {
    _life.Wisps[i] = WidgetKit::Centred(_life.Root, "steam", {250.0f + 60 * i, 0}, {26, 72});
    _life.WispImages[i] = WidgetKit::Picture(_life.Wisps[i], Art::Glow(), {1, 0.96f, 0.9f, 0});
  }
  for (int i = 0; i < 2; ++i) {
    plat::RectTransform* eye = WidgetKit::Centred(_life.Root, "eye", {_eyesX + 44.0f * i, EyesY}, {40, 35});
    WidgetKit::Picture(eye, Art::Single("chef_eye"), {0.99f, 0.96f, 0.9f, 1});
    _life.Eyes[i] = eye;
    _life.Pupils[i] = WidgetKit::Centred(eye->GetNode(), "pupil", {20, 17.5f}, {17, 17});
    WidgetKit::Picture(_life.Pupils[i], Art::Single("chef_pupil"), {0.13f, 0.09f, 0.07f, 1});
    _life.Lids[i] = WidgetKit::Centred(eye->GetNode(), "lid", {20, 0}, {42, 0});
    WidgetKit::Picture(_life.Lids[i], Art::Single("chef_lid"), Color::White());
    plat::RectTransform* brow = WidgetKit::Centred(eye->GetNode(), "brow", {20, -3}, {30, 5});
    WidgetKit::Picture(brow, Art::Single("chef_brow"), {0.24f, 0.13f, 0.07f, 1});
    brow->GetNode()->SetLocalRotation(i == 0 ? 6.0f : -6.0f);
  }
}

void StartScreen::Refresh() {
  const int unlocked = _game->StoredUnlockedLevel();
  const std::string text = Text::Format("start.continue", {std::to_string(unlocked)});
  plat::Node* node = _continue->GetNode();
  if (plat::Label* label = WidgetKit::LabelOn(_continue)) label->SetText(text);
  const bool shown = unlocked > 1 || _game->StoredBestScore() > 0;
  WidgetKit::SetActive(node, shown);
  // The button Enter presses is the orange one: continuing where there is progress, else starting.
  WidgetKit::SetRole(_continue, shown ? ButtonRole::Primary : ButtonRole::Secondary);
  WidgetKit::SetRole(_startButton, shown ? ButtonRole::Secondary : ButtonRole::Primary);
  // Without the button the lines below move up into its place and the card ends sooner, leaving
  // no empty band.
  const float lift = shown ? 0 : ContinueRoom;
  _bestText->GetNode()->GetComponent<plat::RectTransform>()->anchoredPosition.y = -(BestY - lift);
  _controlsLine->GetNode()->GetComponent<plat::RectTransform>()->anchoredPosition.y = -(ControlsY - lift);
  _card->sizeDelta.y = CardH - lift;
}

void StartScreen::SetTouch(bool touch) {
  _controlsLine->SetText(touch ? std::string(Text::Get("touch.controls"))
                               : KeyWords::ControlsLine(Settings::Current().keys));
}

void StartScreen::SetBestScore(int best) { _bestText->SetText(Text::Format("start.best", {std::to_string(best)})); }

const std::string& StartScreen::BestText() const { return WidgetKit::TextOf(_bestText); }

const std::string& StartScreen::ControlsText() const { return WidgetKit::TextOf(_controlsLine); }

plat::Button* StartScreen::FirstFocus() const { return _continue->GetNode()->ActiveSelf() ? _continue : _startButton; }

bool StartScreen::LifeShown() const { return _panel->ActiveInHierarchy(); }

bool StartScreen::Animating() const { return LifeShown() || Screen::Animating(); }

void StartScreen::TickLife(float dt) {
  if (!_life.Root || !LifeShown()) return;
  // This slow drift looks the same stepped 30 times a second, and every frame in between then
  // repeats the last one, which is neither drawn nor shown: half the work on a card left open.
  constexpr float Step = 1.0f / 30;
  _life.Unshown += dt;
  if (_life.Posed && _life.Unshown < Step - 1e-4f) return;  // a frame of 1/60 s twice makes a step
  _life.Posed = true;
  _life.T += _life.Unshown;
  _life.Unshown = 0;
  const float t = _life.T;
  // Each wisp rises and fades over its own 3.3 s, a third of a cycle behind the one before.
  for (int i = 0; i < 3; ++i) {
    const float u = std::fmod(t / 3.3f + i / 3.0f, 1.0f);
    const float x = 250 + 60 * i + 7 * std::sin(2 * Pi * u + i);
    _life.Wisps[i]->anchoredPosition = {x, 6 + 70 * u};
    _life.WispImages[i]->color.a = 0.28f * std::sin(Pi * u);
    Scale(_life.Wisps[i], 0.7f + 0.6f * u);
  }
  // The eyes glance slowly from side to side and blink now and then.
  const float gx = 5 * std::sin(0.7f * t), gy = 1.5f + 2 * std::sin(0.43f * t);
  const float blink = std::fmod(t, 3.7f);
  const float shut = blink < 0.16f ? 1 - std::fabs(2 * blink / 0.16f - 1) : 0;
  for (int i = 0; i < 2; ++i) {
    _life.Pupils[i]->anchoredPosition = {20 + gx, -(17.5f + gy)};
    _life.Lids[i]->sizeDelta = {42, 35 * shut};
    _life.Lids[i]->anchoredPosition = {20, -17.5f * shut};
  }
}
