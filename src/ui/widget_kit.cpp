#include "ui/widget_kit.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx.h"
#include "platform/ui/ui.h"

plat::RectTransform* WidgetKit::Node(plat::Node* parent, const std::string& name, UiRect r) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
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
  if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.5f) return;  // dark text: an edge would fill it in
  auto* outline = label->GetNode()->AddComponent<plat::Outline>();
  outline->effectColor = {0, 0, 0, alpha};
  outline->effectDistance = {distance, -distance};
}

plat::Button* WidgetKit::MakeButton(plat::Node* parent, ButtonSpec s) {
  plat::RectTransform* rt = Node(parent, "btn_" + (s.name.empty() ? s.text : s.name), s.rect);
  auto* img = rt->GetNode()->AddComponent<plat::Image>();
  img->color = s.bg;
  img->raycastTarget = true;
  auto* button = rt->GetNode()->AddComponent<plat::Button>();
  button->targetGraphic = img;
  button->colors.normal = {1, 1, 1, 1};
  button->colors.highlighted = {1.12f, 1.12f, 1.12f, 1};
  button->colors.pressed = {0.82f, 0.82f, 0.82f, 1};
  button->AddOnClick([onClick = std::move(s.onClick)] {
    ClickSound();
    if (onClick) onClick();
  });
  plat::Label* label = Label(rt->GetNode(), {.text = s.text,
                                             .size = s.size,
                                             .color = s.fg,
                                             .rect = {0, 0, s.rect.w, s.rect.h},
                                             .align = plat::TextAlign::MiddleCenter,
                                             .bold = true});
  auto* lrt = label->GetNode()->GetComponent<plat::RectTransform>();
  lrt->Stretch();
  lrt->pivot = {0.5f, 0.5f};
  return button;
}

plat::Node* WidgetKit::Panel(plat::Node* canvas, const std::string& name, Color dim) {
  plat::RectTransform* rt = Stretch(canvas, name);
  Box(rt, dim)->raycastTarget = true;  // swallows clicks meant for what lies behind
  return rt->GetNode();
}

plat::RectTransform* WidgetKit::Card(plat::Node* parent, float w, float h) {
  auto* rt = parent->CreateChild("Card")->AddComponent<plat::RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {w, h};
  _cards.push_back(rt);  // centred and scaled to the window by the HUD's fit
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

plat::Label* WidgetKit::LabelOn(plat::Button* button) {
  plat::Node* label = button->GetNode()->FindChild("label");
  return label ? label->GetComponent<plat::Label>() : nullptr;
}

const std::string& WidgetKit::TextOf(const plat::Label* label) {
  static const std::string empty;
  return label ? label->Text() : empty;
}

void WidgetKit::SetActive(plat::Node* node, bool on) {
  if (node && node->ActiveSelf() != on) node->SetActive(on);
}

float WidgetKit::SecondsShown(float v) { return std::max(0.0f, std::ceil(v * 10.0f - 0.01f) / 10.0f); }
