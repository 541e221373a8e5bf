// The touch controls in play: a four-key pad docked to the window's bottom-left corner and the
// dash and ghost buttons to its bottom-right, at a size a thumb can hit. Each frame they give a
// move vector and the skills tapped since the last.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "data/game_config.h"

class HoldButton;
class WidgetKit;
struct ScreenFit;

namespace plat {
class Image;
class Label;
class Node;
class RectTransform;
}  // namespace plat

// One skill button's parts, refreshed each frame by its cooldown.
struct SkillButton {
  plat::RectTransform* Root = nullptr;  // the 88 x 88 button
  plat::Image* Glow = nullptr;          // soft disc behind it
  plat::Image* Rim = nullptr;           // coloured ring
  plat::Image* Face = nullptr;          // coloured face
  plat::Image* Pie = nullptr;           // dark cooldown wedge
  plat::Label* CooldownText = nullptr;  // seconds left
  plat::Image* DigitsBack = nullptr;    // dark disc behind the seconds, so they read over the icon
  Color Tint;                           // the skill's colour
  float Phase = 0;                      // clock of the ready pulse
};

class TouchControls {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas, bool shown);
  plat::Node* Root() const { return _root; }
  bool Visible() const;
  // The corners (swapped for the left hand) and the thumb's scale at the chosen size; each dock
  // slides up its edge until it covers none of `avoid` (canvas units, origin bottom left).
  void Dock(const ScreenFit& fit, std::span<const Rect> avoid = {});
  // Gathers the frame's touch input: the held pad keys, the skills tapped since the last call.
  void Tick();
  Vec2 MoveAxis() const { return _moveAxis; }
  bool DashPressed() const { return _dashPressed; }
  bool DecoyPressed() const { return _decoyPressed; }
  void ShowCooldowns(float dashRatio, float decoyRatio);  // 0 ready .. 1 just used

 private:
  struct SkillSpec {
    std::string id = {};  // "dash" or "ghost": names the node and picks the icon
    std::string_view caption = {};
    Color tint = {};
    Vec2 at = {};  // top-left corner in the dock, units, y down
    std::function<void()> onTap = nullptr;
  };
  HoldButton* PadKey(WidgetKit& kit, plat::Node* parent, std::string_view glyph, Vec2 at);
  SkillButton Skill(WidgetKit& kit, plat::Node* parent, SkillSpec spec);
  static void SkillIcon(WidgetKit& kit, plat::Node* parent, std::string_view kind, Color tint);
  static void ShowCooldown(SkillButton& b, float ratio, float cooldown);

  plat::Node* _root = nullptr;
  plat::RectTransform *_padDock = nullptr, *_skillDock = nullptr;
  HoldButton *_up = nullptr, *_down = nullptr, *_left = nullptr, *_right = nullptr;
  SkillButton _dash, _ghost;
  Vec2 _moveAxis;
  bool _dashPressed = false, _decoyPressed = false;
  bool _dashQueued = false, _decoyQueued = false;  // tapped since the last Tick
};
