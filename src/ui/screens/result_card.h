// The card after a won level, and the one after the last: a title, a row of stars that pop in one
// by one with a chime, a score that counts up, a line of text and two buttons.
#pragma once

#include <string>

#include "ui/menu_actions.h"
#include "ui/screens/screen.h"
#include "ui/widget_kit.h"

namespace plat {
class Image;
class Label;
}  // namespace plat

struct ResultCardSpec {
  std::string name = {};                                    // the panel's node
  Color dim = {}, face = {};                                // the panel's dim, the card's colour
  Vec2 size = {};                                           // the card's
  LabelSpec title = {}, stars = {}, score = {}, line = {};  // top to bottom
  std::string_view scoreId = {};                            // the score's text, "{0}" the points
  ButtonSpec primary = {}, secondary = {};                  // one above the other; their steps say what they do
  CardSteps steps = {};                                     // until the controller offers others
  MenuActions* game = nullptr;                              // what the steps ask
  bool focusSecondary = false;                              // where the focus starts
  bool finale = false;  // the last night's card: rays turning behind it and confetti falling
};

class ResultCard : public Screen {
 public:
  static ResultCardSpec LevelComplete(MenuActions* game);
  static ResultCardSpec Victory(MenuActions* game);
  static std::string StarString(int stars);         // "★ ★ ☆"
  static std::string_view StepText(CardStep step);  // a button's words for its step

  void Build(WidgetKit& kit, plat::Node* canvas, ResultCardSpec spec);
  void BuildStars(WidgetKit& kit);  // after every panel's fade, as the canvas has always been built
  void SetStars(int stars);
  void SetScore(int points);  // what the count runs up to
  // Under the card's line: why stars were missed, and what was a new record; "" leaves one empty.
  void SetRecordLines(const std::string& missed, const std::string& news);
  // What the two buttons do from now on, named for it, and the line they go with.
  void SetSteps(const CardSteps& steps);
  const CardSteps& Steps() const { return _spec.steps; }
  const std::string& MissedText() const;
  const std::string& NewsText() const;
  plat::Button* FirstFocus() const override { return _focus; }
  bool Animating() const override;  // the finale never rests while it shows

 protected:
  float MotionSeconds() const override;
  float IntroScale(float t) const override;
  void TickContent(float before, float now) override;

 private:
  static constexpr int Rays = 12, Confetti = 28;
  void BuildFinale(WidgetKit& kit);
  void TickFinale(float now);

  ResultCardSpec _spec;
  plat::RectTransform* _rays = nullptr;
  plat::RectTransform* _confetti[Confetti] = {};
  plat::Label *_whole = nullptr, *_score = nullptr;  // the row as one text, kept for its content, not drawn
  plat::Image* _stars[3] = {};
  plat::Label *_missed = nullptr, *_news = nullptr, *_line = nullptr;
  std::string _lineText;  // the card's own line, for steps that keep it
  plat::Button *_primary = nullptr, *_secondary = nullptr, *_focus = nullptr;
  int _earned = 0;
  int _target = 0;
};
