/*
 * Builds a nearly opaque panel holding an icon, a title, a hint and a last line, and leaves it
 * hidden. Build has to run first, since it stores the three pointers the other methods work
 * through. Those methods swap words or visibility on the nodes themselves, so the card shows
 * whatever was set last.
 */
#include "ui/screens/turn_card.h"

#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
}  // namespace

void TurnCard::Build(WidgetKit& kit, plat::Node* canvas) {
  _panel = kit.Panel(canvas, "TurnDevice", {0.03f, 0.02f, 0.02f, 0.97f});
  plat::Node* c = kit.Card(_panel, 400, 270)->GetNode();

  // An upright phone, an arrow, the same phone on its side.
  plat::Node* icon = kit.Node(c, "icon", {100, 22, 200, 84})->GetNode();
  // Outlines a w x h box with four bars of thickness t around (cx, 0). Each bar is pulled in by t
  // / 2 to keep the outer size exact: for h = 70 the first bar centres at -33 and its outer edge
  // lies at -35.
  auto phone = [&](float cx, float w, float h, Color color) {
    const float t = 4;
    kit.Piece(icon, {.at = {cx, -h / 2 + t / 2}, .size = {w, t}, .color = color});
    kit.Piece(icon, {.at = {cx, h / 2 - t / 2}, .size = {w, t}, .color = color});
    kit.Piece(icon, {.at = {cx - w / 2 + t / 2, 0}, .size = {t, h}, .color = color});
    kit.Piece(icon, {.at = {cx + w / 2 - t / 2, 0}, .size = {t, h}, .color = color});
  };
  phone(-62, 40, 70, {0.8f, 0.7f, 0.6f, 0.6f});
  phone(58, 76, 40, GameConfig::TextAmber);
  const Color arrow{0.99f, 0.8f, 0.18f, 1};
  kit.Piece(icon, {.at = {-6, 0}, .size = {34, 5}, .color = arrow});
  // The two strokes tilt opposite ways and meet near the shaft's right end, at -6 + 34 / 2 = 11.
  kit.Piece(icon, {.at = {7, -6}, .size = {14, 5}, .color = arrow, .angle = -40});
  kit.Piece(icon, {.at = {7, 6}, .size = {14, 5}, .color = arrow, .angle = 40});

  kit.Label(c, {.text = Text::Get("touch.turn_title"),
                .size = 26,
                .color = {0.99f, 0.8f, 0.18f, 1},
                .rect = {0, 118, 400, 40},
                .align = TextAlign::MiddleCenter,
                .bold = true});
  _hint = kit.Label(c, {.text = Text::Get("touch.turn_body"),
                        .size = 15,
                        .color = {0.96f, 0.85f, 0.7f, 1},
                        .rect = {30, 166, 340, 46},
                        .align = TextAlign::UpperCenter});
  _note = kit.Label(c, {.text = "",
                        .size = 13,
                        .color = {0.8f, 0.7f, 0.6f, 1},
                        .rect = {0, 222, 400, 26},
                        .align = TextAlign::MiddleCenter});
  _panel->SetActive(false);
}

void TurnCard::SetTouch(bool touch) {
  // A call before Build is dropped, and Build starts with the wording for no touch.
  if (_hint) _hint->SetText(touch ? Text::Get("touch.turn_phone") : Text::Get("touch.turn_body"));
}

void TurnCard::SetShown(bool on) { WidgetKit::SetActive(_panel, on); }

bool TurnCard::Shown() const { return _panel && _panel->ActiveSelf(); }

void TurnCard::SetNote(bool levelWaits) {
  if (_note) _note->SetText(Text::Get(levelWaits ? "touch.turn_paused" : "touch.turn_resume"));
}
