/*
 * Builds interface elements by creating a child node, giving it a RectTransform and hanging a
 * graphic on it. Callers measure y downwards while the transforms run upwards, so placement
 * negates y. Graphics start deaf to the pointer; a button and a panel turn that back on for
 * themselves. A kit button also carries a ButtonFace, which follows its state every frame and
 * holds the role that is later read or changed.
 */
#include "ui/widget_kit.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "platform/ui/ui.h"
#include "ui/screens/menu_colors.h"

namespace {
constexpr float CardCorner = 24;    // units of a card's rounded corner, at any card size
constexpr float PaperCorner = 14;   // the recipe paper's
constexpr float ShadowDrop = 9;     // how far below the card its shadow falls
constexpr float ShadowSpread = 14;  // how far past the card's sides the shadow's blur reaches
constexpr float ButtonCorner = 16;
constexpr float PressDepth = 3;  // units the label sinks with the face when held

const char* FaceArt(bool primary, bool down) {
  if (primary) return down ? "ui_button_primary_down" : "ui_button_primary";
  return down ? "ui_button_secondary_down" : "ui_button_secondary";
}

// Swaps a kit button's face for its pressed picture while it is held, and sinks its label with it.
class ButtonFace : public plat::Behaviour {
 public:
  plat::Button* button = nullptr;
  plat::Image* face = nullptr;
  plat::RectTransform* label = nullptr;
  float labelY = 0;  // where the label rests when the button is up
  bool primary = false;

  // Sets the picture and the label's height afresh from `primary` and `down`, whatever was
  // showing, so SetRole can also use it to redraw after changing the role. A label resting at y =
  // 2 sinks to -1 and comes back to exactly 2, because the depth is taken from labelY and not from
  // the current position.
  void Show(bool down) {
    _down = down;
    face->sprite = Art::Single(FaceArt(primary, down));
    if (label) label->anchoredPosition.y = labelY - (down ? PressDepth : 0);
  }

 protected:
  void Update() override {
    const bool down = button->CurrentState() == plat::Button::State::Pressed;
    // Acts on a change of state only, which spares a sprite lookup by name on every frame.
    if (down != _down) Show(down);
  }

 private:
  bool _down = false;
};

Color LabelColour(bool primary) { return primary ? MenuColors::PrimaryFg : MenuColors::SecondaryFg; }

}  // namespace

plat::Image* WidgetKit::Sliced(plat::RectTransform* rt, const char* art, float fraction, float units) {
  plat::Image* img = Picture(rt, Art::Single(art), Color::White());
  img->type = plat::ImageType::Sliced;
  img->sliceFraction = fraction;
  img->sliceUnits = units;
  return img;
}

plat::RectTransform* WidgetKit::Node(plat::Node* parent, const std::string& name, UiRect r) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  // With anchors and pivot both at the top left, a box at y = 30 gets an anchored y of -30, and a
  // larger size extends it right and down.
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0, 1};
  rt->anchoredPosition = {r.x, -r.y};
  rt->sizeDelta = {r.w, r.h};
  return rt;
}

plat::RectTransform* WidgetKit::Stretch(plat::Node* parent, const std::string& name) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  rt->Stretch();
  return rt;
}

plat::RectTransform* WidgetKit::Centred(plat::Node* parent, const std::string& name, Vec2 centre, Vec2 size) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {centre.x, -centre.y};
  rt->sizeDelta = size;
  return rt;
}

plat::Image* WidgetKit::Box(plat::RectTransform* rt, Color color) {
  auto* img = rt->GetNode()->AddComponent<plat::Image>();
  img->color = color;
  // Decoration must not catch the pointer, or a picture laid over a button could take its presses.
  // Callers that want presses set this to true afterwards.
  img->raycastTarget = false;
  return img;
}

plat::Image* WidgetKit::Picture(plat::RectTransform* rt, const SpritePtr& sprite, Color color) {
  auto* img = rt->GetNode()->AddComponent<plat::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = false;
  return img;
}

plat::Label* WidgetKit::Label(plat::Node* parent, const LabelSpec& s) {
  // LabelOn finds the label by this node name, so changing it would stop SetRole from recolouring
  // button text.
  plat::RectTransform* rt = Node(parent, "label", s.rect);
  auto* label = rt->GetNode()->AddComponent<plat::Label>();
  label->SetFont(_font);
  label->SetText(s.text);
  label->SetFontSize(s.size);
  label->color = s.color;
  label->SetAlignment(s.align);
  label->SetBold(s.bold);
  label->SetWrap(true);
  label->raycastTarget = false;
  return label;
}

void WidgetKit::LiftOffScene(plat::Label* label, float alpha, float distance) {
  const Color c = label->color;
  // The weights give the text's brightness, green counting most: white scores 1 and gets an edge,
  // pure green 0.7152 does too, pure red 0.2126 does not. Alpha plays no part.
  if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.5f) return;  // dark text: an edge would fill it in
  auto* outline = label->GetNode()->AddComponent<plat::Outline>();
  outline->effectColor = {0, 0, 0, alpha};
  outline->effectDistance = {distance, -distance};
}

plat::Button* WidgetKit::MakeButton(plat::Node* parent, ButtonSpec s) {
  plat::RectTransform* rt = Node(parent, "btn_" + (s.name.empty() ? s.text : s.name), s.rect);
  const bool primary = s.role == ButtonRole::Primary || (s.role == ButtonRole::Auto && s.bg == MenuColors::PrimaryBg);
  plat::Image* img = Sliced(rt, FaceArt(primary, false), 20.0f / 64, ButtonCorner);
  Art::Single(FaceArt(primary, true));  // loaded now, not at the first press
  // Sliced leaves this off; the button needs its face to receive the pointer.
  img->raycastTarget = true;
  auto* button = rt->GetNode()->AddComponent<plat::Button>();
  button->targetGraphic = img;
  button->colors.normal = {1, 1, 1, 1};
  button->colors.highlighted = {1.1f, 1.1f, 1.1f, 1};
  button->colors.pressed = {0.94f, 0.94f, 0.94f, 1};
  // Only the callback is moved out of the spec, so the text, size and rect are still good for the
  // label below.
  button->AddOnClick([onClick = std::move(s.onClick)] {
    ClickSound();
    if (onClick) onClick();
  });
  plat::Label* label = Label(rt->GetNode(), {.text = s.text,
                                             .size = s.size,
                                             .color = LabelColour(primary),
                                             .rect = {0, 0, s.rect.w, s.rect.h},
                                             .align = plat::TextAlign::MiddleCenter,
                                             .bold = true});
  auto* lrt = label->GetNode()->GetComponent<plat::RectTransform>();
  // Replaces the rect just passed to Label, so the text follows the button's own size from here
  // on.
  lrt->Stretch();
  lrt->SetOffsets({8, 4}, {-8, 0});  // clear of the rounded sides and above the lip
  lrt->pivot = {0.5f, 0.5f};
  auto* face = rt->GetNode()->AddComponent<ButtonFace>();
  face->button = button;
  face->face = img;
  face->label = lrt;
  // Read after the offsets and pivot are final, as this is the height the label returns to after
  // each press.
  face->labelY = lrt->anchoredPosition.y;
  face->primary = primary;
  return button;
}

// Does nothing for null or for a button without a ButtonFace. Auto counts as secondary here, since
// there is no background colour to judge by. The face is drawn released; if the button is still
// held, the next Update shows it pressed again.
void WidgetKit::SetRole(plat::Button* button, ButtonRole role) {
  auto* face = button ? button->GetNode()->GetComponent<ButtonFace>() : nullptr;
  if (!face) return;
  face->primary = role == ButtonRole::Primary;
  face->Show(false);
  if (plat::Label* label = LabelOn(button)) label->color = LabelColour(face->primary);
}

bool WidgetKit::IsPrimary(const plat::Button* button) {
  auto* face = button ? button->GetNode()->GetComponent<ButtonFace>() : nullptr;
  return face && face->primary;
}

plat::Image* WidgetKit::Star(plat::RectTransform* rt, bool earned) {
  plat::Image* img = Picture(rt, nullptr, Color::White());
  SetStar(img, earned);
  return img;
}

void WidgetKit::SetStar(plat::Image* star, bool earned) {
  if (star) star->sprite = Art::Single(earned ? "ui_star" : "ui_star_socket");
}

plat::Image* WidgetKit::Plate(plat::RectTransform* rt, CardLook look) {
  return look == CardLook::Paper ? Sliced(rt, "ui_paper", 0.25f, PaperCorner)
                                 : Sliced(rt, "ui_board", 0.25f, CardCorner);
}

plat::Node* WidgetKit::Panel(plat::Node* canvas, const std::string& name, Color dim) {
  plat::RectTransform* rt = Stretch(canvas, name);
  Box(rt, dim)->raycastTarget = true;  // swallows clicks meant for what lies behind
  return rt->GetNode();
}

plat::RectTransform* WidgetKit::Card(plat::Node* parent, float w, float h, CardLook look) {
  auto* rt = parent->CreateChild("Card")->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {w, h};
  _cards.push_back(rt);  // centred and scaled to the window by the HUD's fit
  // The card's own node stays bare: its shadow and face are children built before its content.
  plat::RectTransform* shadow = Stretch(rt->GetNode(), "shadow");
  // The shadow reaches 14 units past each side, but the drop shifts it down: 14 + 9 = 23 below the
  // card and 14 - 9 = 5 above.
  shadow->SetOffsets({-ShadowSpread, -ShadowSpread - ShadowDrop}, {ShadowSpread, ShadowSpread - ShadowDrop});
  // The corner grows with the spread, 24 + 14 = 38 units, to keep the shadow's curve in step with
  // the card's.
  Sliced(shadow, "ui_shadow", 1.0f / 3, CardCorner + ShadowSpread)->color = {1, 1, 1, 0.75f};
  Plate(Stretch(rt->GetNode(), "face"), look);
  return rt;
}

void WidgetKit::Piece(plat::Node* parent, const PieceSpec& s) {
  auto* rt = parent->CreateChild("ico")->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {s.at.x, -s.at.y};
  rt->sizeDelta = s.size;
  rt->GetNode()->SetLocalRotation(s.angle);
  auto* img = rt->GetNode()->AddComponent<plat::Image>();
  img->sprite = s.sprite ? s.sprite : Art::White();
  img->color = s.color;
  img->raycastTarget = false;
}

void WidgetKit::ClickSound() { Sfx::PlayEffect("confirm", 0.8f, 0.05f); }

// The button must not be null. The result may be, and TextOf accepts that.
plat::Label* WidgetKit::LabelOn(plat::Button* button) {
  plat::Node* label = button->GetNode()->FindChild("label");
  return label ? label->GetComponent<plat::Label>() : nullptr;
}

const std::string& WidgetKit::TextOf(const plat::Label* label) {
  // Static, so the reference returned for a missing label stays valid after the call.
  static const std::string empty;
  return label ? label->Text() : empty;
}

void WidgetKit::SetActive(plat::Node* node, bool on) {
  if (node && node->ActiveSelf() != on) node->SetActive(on);
}

// Rounds up to tenths: 1.23 becomes 12.29, then 13, and shows 1.3. Taking off 0.01 keeps float
// error from lifting an exact 1.2 to 1.3. Negative input gives 0, and with 0.0f as the first
// argument a negative zero comes out as plain 0.
float WidgetKit::SecondsShown(float v) { return std::max(0.0f, std::ceil(v * 10.0f - 0.01f) / 10.0f); }
