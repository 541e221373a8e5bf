// The elements every part of the interface is built from: positioned boxes, labels, buttons with
// the click sound, full-screen panels and the centred cards the screen fit scales.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_config.h"
#include "platform/text/text_layout.h"
#include "visuals/art.h"

namespace plat {
class Button;
class Font;
class Image;
class Label;
class Node;
class RectTransform;
}  // namespace plat

// A box in its parent: the top-left corner's offset and the size, reference units, y down.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct LabelSpec {
  std::string_view text = {};
  float size = 14;  // font size, units
  Color color = Color::White();
  UiRect rect = {};
  plat::TextAlign align = plat::TextAlign::MiddleCenter;
  bool bold = false;
};

// Every card button is one of two: the way on (orange) or a way aside (cream on brown).
enum class ButtonRole : uint8_t {
  Auto,  // primary when bg is the primary face colour, else secondary
  Primary,
  Secondary,
};

struct ButtonSpec {
  std::string name = {};  // names the node "btn_" + name, the same in every language
  std::string text = {};  // names it "btn_" + text when it has no name
  float size = 16;        // the label's font size
  UiRect rect = {};
  Color bg = {}, fg = {};                   // only tell the role apart when role is Auto
  std::function<void()> onClick = nullptr;  // after the click sound
  ButtonRole role = ButtonRole::Auto;
};

// What a card is drawn as: a wooden board, or a recipe paper for reading.
enum class CardLook : uint8_t { Board, Paper };

// A flat piece of a drawn icon, centred at `at` from its parent's centre (y down), turned by `angle`
// degrees.
struct PieceSpec {
  Vec2 at = {}, size = {};
  Color color = Color::White();
  float angle = 0;
  SpritePtr sprite = nullptr;  // none: plain white
};

class WidgetKit {
 public:
  explicit WidgetKit(plat::Font* font) : _font(font) {}

  plat::RectTransform* Node(plat::Node* parent, const std::string& name, UiRect rect);
  plat::RectTransform* Stretch(plat::Node* parent, const std::string& name);  // fills its parent
  // Scales about its centre, which sits at (cx, cy) from the parent's top-left corner, y down.
  static plat::RectTransform* Centred(plat::Node* parent, const std::string& name, Vec2 centre, Vec2 size);
  static plat::Image* Box(plat::RectTransform* rt, Color color);  // a flat fill that takes no clicks
  static plat::Image* Picture(plat::RectTransform* rt, const SpritePtr& sprite, Color color);
  // A picture whose corners keep their size: `fraction` of the picture on each side is its border,
  // drawn `units` wide however large the box.
  static plat::Image* Sliced(plat::RectTransform* rt, const char* art, float fraction, float units);
  plat::Label* Label(plat::Node* parent, const LabelSpec& spec);
  // A dark edge round light text that sits straight on the scene; dark text gets none.
  static void LiftOffScene(plat::Label* label, float alpha, float distance);
  plat::Button* MakeButton(plat::Node* parent, ButtonSpec spec);
  // A full-screen dim that swallows clicks meant for what lies behind.
  plat::Node* Panel(plat::Node* canvas, const std::string& name, Color dim);
  // Centred on its parent; the screen fit scales it to the window. Drawn opaque with a shadow;
  // what is built on it draws over both.
  plat::RectTransform* Card(plat::Node* parent, float w, float h, CardLook look = CardLook::Board);
  // A drawn inset on a card: paper or board, corners kept round at any size.
  static plat::Image* Plate(plat::RectTransform* rt, CardLook look);
  // Gives a kit button the other role's face and label.
  static void SetRole(plat::Button* button, ButtonRole role);
  static bool IsPrimary(const plat::Button* button);
  // A drawn star, gold when earned, a dark socket when not.
  static plat::Image* Star(plat::RectTransform* rt, bool earned);
  static void SetStar(plat::Image* star, bool earned);
  void Piece(plat::Node* parent, const PieceSpec& spec);
  static void ClickSound();  // what every kit button and skill tap plays

  static plat::Label* LabelOn(plat::Button* button);           // a kit button's label
  static const std::string& TextOf(const plat::Label* label);  // "" without a label
  static void SetActive(plat::Node* node, bool on);            // only when it changes
  // Seconds left as shown, up to the next tenth: a cooldown never reads 0.0 while it still runs.
  static float SecondsShown(float seconds);

  plat::Font* GetFont() const { return _font; }
  const std::vector<plat::RectTransform*>& Cards() const { return _cards; }

 private:
  plat::Font* _font = nullptr;
  std::vector<plat::RectTransform*> _cards;
};
