// The briefing card shown before a level: its number, time and target, its name, a recipe paper
// with its description and the foods on the counter with their points, and the go button. The
// confirm key on it belongs to the controller, so it takes no menu focus.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "data/levels.h"
#include "ui/screens/screen.h"

namespace plat {
class Image;
class Label;
class RectTransform;
}  // namespace plat

class BriefingScreen : public Screen {
 public:
  static constexpr float BodySize = 16;  // a level's description
  static constexpr int MaxFoods = 8;     // pictures the paper's row holds
  static constexpr int MaxSteps = 8;     // rows of a numbered list

  struct Texts {
    std::string_view heading, name, body;
    float bodySize = BodySize;
    std::string_view button;
    bool side = false;  // the side button shows too
  };

  void Build(WidgetKit& kit, plat::Node* canvas, std::function<void()> onGo);
  // A small second button in the card's top corner, for a view that borrows the card; hidden
  // until a Fill asks for it.
  void BuildSideButton(WidgetKit& kit, std::string text, std::function<void()> onClick);
  void ShowLevel(const LevelDef& def);
  // For a view that borrows the card. A body of "1. ..." paragraphs shows as a list whose numbers
  // hang left of their lines; any other body as one centred text.
  void Fill(const Texts& texts);
  void ResetButton();  // the go button says go again
  plat::Button* GoButton() const { return _goButton; }
  int StepsShown() const;  // rows of the numbered list in view; 0 when the body is one text
  plat::Button* SideButton() const { return _sideButton; }

 private:
  struct FoodSlot {
    plat::RectTransform* Box = nullptr;
    plat::Image* Picture = nullptr;
    plat::Label* Points = nullptr;
  };
  struct Step {
    plat::Node* Row = nullptr;
    plat::Label *Number = nullptr, *Text = nullptr;
  };
  void ShowFoods(const LevelDef* def);  // none: the row hides
  bool ShowSteps(std::string_view body, float size);

  plat::Label *_heading = nullptr, *_name = nullptr, *_body = nullptr, *_goLabel = nullptr, *_rule = nullptr;
  plat::Button* _goButton = nullptr;
  FoodSlot _foods[MaxFoods];
  Step _steps[MaxSteps];
  plat::Button* _sideButton = nullptr;
};
