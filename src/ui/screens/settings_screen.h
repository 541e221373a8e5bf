// The settings card, opened from the start card and the pause card: volumes, motion, speed, cues,
// touch buttons and language on its first page, the keys and gamepad buttons on its second. Every
// value steps with the arrows beside it, a click on it, or left and right while it has the focus;
// a key row waits for the next key or button and refuses one another action already has.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/key_bindings.h"
#include "play/player_command.h"
#include "ui/screens/screen.h"

class MenuActions;

namespace plat {
class Label;
}  // namespace plat

class SettingsScreen : public Screen {
 public:
  struct Actions {
    std::function<void()> back;     // the card closes: the screen it came from shows again
    std::function<void()> refocus;  // its page changed: the focus starts again on it
  };

  void Build(WidgetKit& kit, plat::Node* canvas, Actions actions, MenuActions* game);
  void Open();  // the first page, its values as they stand
  bool Shown() const;
  plat::Button* FirstFocus() const override;
  // The frame's command while it shows and holds the focus: true when it took the command
  // (a value stepped, a key taken, the way back), so the focus neither moves nor presses.
  bool TakeCommand(const PlayerCommand& command, const plat::Button* focused);
  bool Waiting() const { return _waiting.has_value(); }  // a key row waits for its key
  bool OnKeysPage() const;
  const std::string& Message() const;  // the keys page's last word: taken, bound, reset

  static std::string KeyName(plat::Key k);
  static std::string PadName(plat::PadButton b);
  static std::string_view ActionName(Action a);

 private:
  // One line of the first page: its name, the value between two arrows, and what a step does.
  struct Row {
    std::string nameId;
    plat::Label* name = nullptr;
    plat::Button* value = nullptr;
    std::function<std::string()> show;
    std::function<void(int)> step;  // +1 or -1
  };
  // One key or button of the second page.
  struct KeyRow {
    Action action = Action::Up;
    bool pad = false;
    plat::Button* value = nullptr;
  };
  struct Wait {
    Action action;
    bool pad;
    uint64_t since;  // the frame that pressed the row: its own key is not the new one
  };

  void AddRow(WidgetKit& kit, plat::Node* page, float y, Row row);
  void AddKeyRow(WidgetKit& kit, plat::Node* page, Action a, bool pad, float x, float y);
  void Step(Row& row, int dir);
  void ShowPage(bool keys);
  void Refresh();  // every word and value, in the language now chosen
  void StartWait(Action a, bool pad);
  void TakeKey();
  void Say(std::string_view text);

  Actions _actions;
  MenuActions* _game = nullptr;
  plat::Node *_general = nullptr, *_keys = nullptr;
  plat::Button *_firstGeneral = nullptr, *_firstKeys = nullptr;
  std::vector<Row> _rows;
  std::vector<KeyRow> _keyRows;
  std::vector<std::pair<plat::Label*, std::string>> _words;  // fixed labels and their text ids
  plat::Label* _message = nullptr;
  std::optional<Wait> _waiting;
};
