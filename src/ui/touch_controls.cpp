#include "ui/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "data/settings.h"
#include "data/text.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/screen_fit.h"
#include "ui/touch_widgets.h"
#include "ui/widget_kit.h"
#include "visuals/art.h"

namespace {
using plat::TextAlign;

Color Scaled(Color c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, alpha}; }

// A disc of the given size centred on an 88 x 88 skill button.
plat::Image* Disc(WidgetKit& kit, plat::Node* parent, const std::string& name, const SpritePtr& sprite, float size,
                  Color color, bool raycast) {
  const float at = 44 - size / 2;
  auto* img = kit.Node(parent, name, {at, at, size, size})->GetNode()->AddComponent<plat::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

plat::RectTransform* DockAt(plat::Node* parent, const std::string& name, Vec2 corner, Vec2 size) {
  auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
  rt->SetAnchors(corner, corner);
  rt->pivot = corner;  // scaled about the corner it docks to
  rt->sizeDelta = size;
  return rt;
}
}  // namespace

// ---- building --------------------------------------------------------------------------------

void TouchControls::Build(WidgetKit& kit, plat::Node* canvas, bool shown) {
  _root = kit.Stretch(canvas, "TouchControls")->GetNode();
  // The pad keeps its cross and the skills their column; Dock places and scales both.
  plat::Node* pad = (_padDock = DockAt(_root, "PadDock", {0, 0}, ScreenFit::PadUnits))->GetNode();
  _up = PadKey(kit, pad, "▲", {52, 0});
  _left = PadKey(kit, pad, "◀", {0, 60});
  _right = PadKey(kit, pad, "▶", {104, 60});
  _down = PadKey(kit, pad, "▼", {52, 120});
  plat::Node* skills = (_skillDock = DockAt(_root, "SkillDock", {1, 0}, ScreenFit::SkillUnits))->GetNode();
  _dash = Skill(kit, skills,
                {.id = "dash",
                 .caption = Text::Get("touch.dash"),
                 .tint = {0.16f, 0.66f, 0.98f, 1},
                 .at = {0, 0},
                 .onTap = [this] { _dashQueued = true; }});
  _ghost = Skill(kit, skills,
                 {.id = "ghost",
                  .caption = Text::Get("touch.ghost"),
                  .tint = {0.98f, 0.75f, 0.16f, 1},
                  .at = {0, 114},
                  .onTap = [this] { _decoyQueued = true; }});
  _root->SetActive(shown);
}

HoldButton* TouchControls::PadKey(WidgetKit& kit, plat::Node* parent, std::string_view glyph, Vec2 at) {
  plat::RectTransform* pad = kit.Node(parent, "pad", {at.x, at.y, 52, 52});
  auto* rim = pad->GetNode()->AddComponent<plat::Image>();
  rim->sprite = Art::Rim();
  rim->color = {0.55f, 0.34f, 0.06f, 0.85f};
  rim->raycastTarget = false;
  plat::RectTransform* inner = kit.Node(pad->GetNode(), "pad_inner", {4, 4, 44, 44});
  auto* disc = inner->GetNode()->AddComponent<plat::Image>();
  disc->sprite = Art::Dot();
  disc->color = {0.23f, 0.16f, 0.12f, 0.92f};
  disc->raycastTarget = true;
  auto* hold = inner->GetNode()->AddComponent<HoldButton>();
  hold->Background = disc;
  kit.Label(inner->GetNode(), {.text = glyph,
                               .size = 19,
                               .color = {0.99f, 0.85f, 0.45f, 1},
                               .rect = {0, 0, 44, 44},
                               .align = TextAlign::MiddleCenter,
                               .bold = true});
  return hold;
}

SkillButton TouchControls::Skill(WidgetKit& kit, plat::Node* parent, SkillSpec s) {
  const float x = s.at.x, y = s.at.y;
  const Color tint = s.tint;
  SkillButton b;
  b.Root = kit.Node(parent, "skill_" + s.id, {x, y, 88, 88});
  // Pressed, it shrinks about its centre rather than towards its corner.
  b.Root->pivot = {0.5f, 0.5f};
  b.Root->anchoredPosition = {x + 44, -(y + 44)};
  b.Tint = tint;
  b.Phase = 0;
  plat::Node* root = b.Root->GetNode();
  b.Glow = Disc(kit, root, "glow", Art::Glow(), 96, tint.WithAlpha(0.22f), false);
  b.Rim = Disc(kit, root, "rim", Art::Rim(), 86, tint.WithAlpha(0.9f), false);
  Disc(kit, root, "hit", Art::Dot(), 74, {0.09f, 0.07f, 0.05f, 0.96f}, true);
  b.Face = Disc(kit, root, "face", Art::Dot(), 66, Color{tint.r * 0.35f, tint.g * 0.35f, tint.b * 0.35f, 0.95f}, false);
  b.Pie = Disc(kit, root, "pie", Art::Dot(), 66, {0, 0, 0, 0.6f}, false);
  b.Pie->type = plat::ImageType::Filled;
  b.Pie->fillOrigin = plat::FillOrigin::Top;
  b.Pie->fillClockwise = false;
  b.Pie->fillAmount = 0;
  SkillIcon(kit, root, s.id, {1, 1, 1, 1});
  b.DigitsBack = Disc(kit, root, "digits_back", Art::Dot(), 50, {0.06f, 0.05f, 0.04f, 0}, false);
  b.CooldownText = kit.Label(root, {.text = "",
                                    .size = 24,
                                    .color = {1, 1, 1, 1},
                                    .rect = {0, 0, 88, 88},
                                    .align = TextAlign::MiddleCenter,
                                    .bold = true});
  WidgetKit::LiftOffScene(b.CooldownText, 0.85f, 1);
  auto* tap = root->AddComponent<SkillTap>();
  tap->Target = b.Root;
  tap->OnTap = [onTap = std::move(s.onTap)] {
    WidgetKit::ClickSound();
    if (onTap) onTap();
  };
  plat::Label* cap = kit.Label(parent, {.text = s.caption,
                                        .size = 13,
                                        .color = tint.WithAlpha(0.95f),
                                        .rect = {x, y + 90, 88, 18},
                                        .align = TextAlign::MiddleCenter,
                                        .bold = true});
  WidgetKit::LiftOffScene(cap, 0.7f, 0.75f);
  return b;
}

void TouchControls::SkillIcon(WidgetKit& kit, plat::Node* parent, std::string_view kind, Color tint) {
  auto piece = [&](Vec2 at, Vec2 size, Color color, float angle, const SpritePtr& sprite) {
    kit.Piece(parent, {.at = at, .size = size, .color = color, .angle = angle, .sprite = sprite});
  };
  if (kind == "dash") {
    piece({-12, 5}, {14, 4}, tint, 34, Art::White());
    piece({-12, -5}, {14, 4}, tint, -34, Art::White());
    piece({1, 5}, {14, 4}, tint, 34, Art::White());
    piece({1, -5}, {14, 4}, tint, -34, Art::White());
    return;
  }
  // The ghost stands head up: its head and eyes above the centre, the wavy hem below.
  const Color eye{0.1f, 0.08f, 0.06f, 0.95f};
  piece({0, -7}, {27, 27}, tint, 0, Art::Dot());
  piece({0, 2}, {27, 22}, tint, 0, Art::Dot());
  piece({-9, 12}, {10, 10}, tint, 0, Art::Dot());
  piece({0, 12}, {10, 10}, tint, 0, Art::Dot());
  piece({9, 12}, {10, 10}, tint, 0, Art::Dot());
  piece({-6, -9}, {6, 6}, eye, 0, Art::Dot());
  piece({6, -9}, {6, 6}, eye, 0, Art::Dot());
}

// ---- per frame -------------------------------------------------------------------------------

bool TouchControls::Visible() const { return _root && _root->ActiveInHierarchy(); }

namespace {
bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// A dock's solid pieces in its own units (y down from its top): the pad's corners are open, so
// only its keys need a clear view below them.
constexpr Rect PadKeys[] = {{52, 0, 52, 52}, {0, 60, 52, 52}, {104, 60, 52, 52}, {52, 120, 52, 52}};
constexpr Rect SkillColumn[] = {{0, 0, ScreenFit::SkillUnits.x, ScreenFit::SkillUnits.y}};

struct DockSpot {
  Vec2 at;  // the box's lower-left corner, canvas units
  bool clear = false;
};

// Where a dock of `units` at scale k covers nothing of `avoid`: as low as it can sit on its edge
// (`edge` is the x of the side it keeps to), else as little in from it, up to `reach`, as will do.
std::optional<Vec2> ClearSpot(bool left, float edge, float reach, Vec2 units, float k, std::span<const Rect> parts,
                              Vec2 range, std::span<const Rect> avoid) {
  constexpr float StepIn = 8, StepUp = 4;  // units
  const Vec2 size = units * k;
  for (float in = 0; in <= reach + 0.01f; in += StepIn) {
    const float x = left ? edge + in : edge - size.x - in;
    for (float y = range.x; y + size.y <= range.y + 0.01f; y += StepUp) {
      bool clear = true;
      for (const Rect& p : parts) {
        const Rect at{x + p.x * k, y + size.y - (p.y + p.h) * k, p.w * k, p.h * k};
        for (const Rect& r : avoid) clear = clear && !Overlap(at, r);
      }
      if (clear) return Vec2{x, y};
    }
  }
  return std::nullopt;
}
}  // namespace

void TouchControls::Dock(const ScreenFit& f, std::span<const Rect> avoid) {
  if (!_padDock || !_skillDock) return;
  const Settings& set = Settings::Current();
  const float size = set.touchSize == TouchSize::Small ? 0.8f : set.touchSize == TouchSize::Large ? 1.25f : 1.0f;
  const float m = f.TouchMargin / f.Scale;
  const Vec2 canvas{float(f.OutW) / f.Scale, float(f.OutH) / f.Scale};
  const float ceiling = canvas.y - f.BarBottom() / f.Scale;  // the bar's lower edge, units from the bottom
  // Larger keys, but never past the bar or into each other.
  float k = f.TouchScale * size / f.Scale;
  k = std::min({k, (ceiling - 2 * m) / std::max(ScreenFit::PadUnits.y, ScreenFit::SkillUnits.y),
                (canvas.x - 3 * m) / (ScreenFit::PadUnits.x + ScreenFit::SkillUnits.x)});
  // Skills under the stronger thumb: on the right, or on the left for the left hand.
  const bool padLeft = !set.leftHanded;
  const float padEdge = padLeft ? m : canvas.x - m, skillEdge = padLeft ? canvas.x - m : m;
  Vec2 pad{padLeft ? m : padEdge - ScreenFit::PadUnits.x * k, m};
  Vec2 skills{padLeft ? skillEdge - ScreenFit::SkillUnits.x * k : m, m};
  // Up the edge, then in from it, to the bar's edge; where no place at this size leaves the exit and
  // the food in sight, a little smaller, down to half. Nowhere at all: the corners as built.
  if (!avoid.empty()) {
    const Vec2 range{m, ceiling - 0.25f * m};
    for (float shrink = 1; shrink > 0.49f; shrink -= 0.05f) {
      const float kk = k * shrink;
      const auto p = ClearSpot(padLeft, padEdge, 0.25f * canvas.x, ScreenFit::PadUnits, kk, PadKeys, range, avoid);
      const auto s =
          ClearSpot(!padLeft, skillEdge, 0.25f * canvas.x, ScreenFit::SkillUnits, kk, SkillColumn, range, avoid);
      if (!p || !s) continue;
      k = kk, pad = *p, skills = *s;
      break;
    }
  }
  auto place = [&](plat::RectTransform* dock, Vec2 at, Vec2 units, bool left) {
    const Vec2 corner{left ? 0.0f : 1.0f, 0};
    dock->SetAnchors(corner, corner);
    dock->pivot = corner;
    dock->anchoredPosition = {left ? at.x : at.x + units.x * k - canvas.x, at.y};
    dock->GetNode()->SetLocalScale({k, k, 1});
  };
  place(_padDock, pad, ScreenFit::PadUnits, padLeft);
  place(_skillDock, skills, ScreenFit::SkillUnits, !padLeft);
}

void TouchControls::Tick() {
  Vec2 move;
  if (_up && _up->Held) move += {0, 1};
  if (_down && _down->Held) move += {0, -1};
  if (_left && _left->Held) move += {-1, 0};
  if (_right && _right->Held) move += {1, 0};
  _moveAxis = move;
  _dashPressed = _dashQueued;
  _decoyPressed = _decoyQueued;
  _dashQueued = _decoyQueued = false;
}

void TouchControls::ShowCooldowns(float dashRatio, float decoyRatio) {
  ShowCooldown(_dash, dashRatio, GameConfig::DashCooldown);
  ShowCooldown(_ghost, decoyRatio, GameConfig::DecoyCooldown);
}

void TouchControls::ShowCooldown(SkillButton& b, float ratio, float cooldown) {
  if (!b.Root) return;
  b.Phase += plat::Time::UnscaledDeltaTime();
  bool ready = ratio <= 0;
  const float pulse = Settings::Current().reducedMotion ? 0.5f : 0.5f + 0.5f * std::sin(5 * b.Phase);
  b.Pie->fillAmount = ready ? 0 : ratio;
  b.Pie->color = ready ? Color{0, 0, 0, 0} : Color{0, 0, 0, 0.6f};
  b.Glow->color = b.Tint.WithAlpha(ready ? 0.14f + 0.16f * pulse : 0.04f);
  b.Rim->color = b.Tint.WithAlpha(ready ? 0.55f + 0.35f * pulse : 0.22f);
  b.Face->color = Scaled(b.Tint, ready ? 0.42f : 0.16f, 0.95f);
  b.DigitsBack->color.a = ready ? 0 : 0.8f;
  if (ready) {
    b.CooldownText->SetText("");
    b.CooldownText->color = {1, 1, 1, 0};
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", WidgetKit::SecondsShown(ratio * cooldown));
  b.CooldownText->SetText(buf);
  b.CooldownText->color = {1, 1, 1, 0.95f};
}
