// The level select: every night in its chapter with its stars, best time and best score, a way to
// play each unlocked one and to watch its kept best run, the daily kitchen's row, and the way back
// to the start card. Its rows are built afresh each time it opens, from what the game reports.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/menu_actions.h"
#include "ui/screens/screen.h"

namespace plat {
class Label;
}  // namespace plat

class SelectScreen : public Screen {
 public:
  void Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> back);
  void Open();  // the rows as the game reports them now, the focus on the first night to play
  bool Shown() const;
  plat::Button* FirstFocus() const override { return _first; }
  // A night's row as it reads ("" when not listed), for tests and the capture's notes.
  std::string RowText(const std::string& key) const;
  static std::string StarRow(int stars);       // "★★☆"
  static std::string Seconds(int hundredths);  // "12.34"

 private:
  void AddRow(plat::Node* rows, const NightInfo& night, float y);
  void AddLine(plat::Node* rows, const std::string& text, float y, bool dim);
  void AddHeader(plat::Node* rows, std::string_view text, float y);

  WidgetKit* _kit = nullptr;
  MenuActions* _game = nullptr;
  plat::Node* _rows = nullptr;
  plat::Button* _back = nullptr;
  plat::Button* _first = nullptr;
  plat::Label* _speedNote = nullptr;
  std::vector<std::pair<std::string, std::string>> _rowTexts;
};
