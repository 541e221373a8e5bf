/*
 * Builds a two-page settings card once, then keeps its texts in step with the current settings and
 * language. An edit copies Settings::Current, changes the copy and hands it to the game object,
 * after which the labels are read back from the current settings. Clicks reach the rows through
 * callbacks set in Build, while the frame's command comes through TakeCommand. The two paths share
 * _waiting: while it is set, TakeCommand sends each frame to TakeKey instead of to the pages.
 * Build has to run first, since it makes the labels, buttons and callbacks the other methods use.
 */
#include "ui/screens/settings_screen.h"

#include <algorithm>

#include "data/settings.h"
#include "data/text.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/ui.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"
#include "ui/touch_widgets.h"
#include "ui/widget_kit.h"

namespace {
using plat::Input;
using plat::Key;
using plat::PadButton;
using plat::TextAlign;

// Both pages must end above the bottom buttons at 452. The ninth row of the first page starts at
// 74 + 8 * 38 = 378 and ends at 410; a tenth would end at 448, almost touching them.
constexpr float CardW = 600, CardH = 520;
constexpr float RowTop = 74, RowPitch = 38, RowH = 32;
constexpr float KeyTop = 104;
constexpr float BottomY = 452, BottomH = 46;
const Color ValueBg{0.16f, 0.24f, 0.3f, 1};
const Color NameColor{0.96f, 0.85f, 0.7f, 1};
const Color NoteColor{0.8f, 0.7f, 0.6f, 1};
const Color TitleColor{0.99f, 0.8f, 0.18f, 1};

// The value `dir` steps from v among n choices; a press (0) goes round from the last to the first.
int StepChoice(int v, int n, int dir) {
  // With three choices, a press on the last goes (2 + 1) % 3 = 0, back to the first.
  if (dir == 0) return (v + 1) % n;
  // An arrow stops at either end instead of going round.
  return std::clamp(v + dir, 0, n - 1);
}

std::string OnOff(bool on) { return std::string(Text::Get(on ? "settings.on" : "settings.off")); }

// Keys that belong to the menus and the window, never to an action.
bool Reserved(Key k) {
  // TakeKey passes over these keys and goes on waiting. Escape is not among them because TakeKey
  // has to see it to cancel.
  return k == Key::Enter || k == Key::Tab || k == Key::F11 || k == Key::LeftAlt || k == Key::RightAlt ||
         k == Key::LeftShift || k == Key::RightShift;
}

// Indexed by the number of an Action, so the order must follow that enum. The part after
// "settings.act_" also names the buttons of the second page.
constexpr const char* ActionIds[] = {"settings.act_up",    "settings.act_down", "settings.act_left",
                                     "settings.act_right", "settings.act_dash", "settings.act_decoy",
                                     "settings.act_pause"};
}  // namespace

std::string_view SettingsScreen::ActionName(Action a) { return Text::Get(ActionIds[size_t(a)]); }

std::string SettingsScreen::KeyName(Key k) {
  // Relies on the letters coming first in Key, from A at 0 in alphabetical order: 2 gives 'C'.
  if (k <= Key::Z) return std::string(1, char('A' + int(k)));
  switch (k) {
    case Key::Left: return "◀";
    case Key::Right: return "▶";
    case Key::Up: return "▲";
    case Key::Down: return "▼";
    case Key::Space: return std::string(Text::Get("settings.key_space"));
    case Key::Enter: return std::string(Text::Get("settings.key_enter"));
    case Key::Backspace: return std::string(Text::Get("settings.key_backspace"));
    case Key::Escape: return "Esc";
    case Key::Tab: return "Tab";
    case Key::F11: return "F11";
    case Key::LeftAlt:
    case Key::RightAlt: return "Alt";
    case Key::LeftShift:
    case Key::RightShift: return "Shift";
    default: return "?";
  }
}

std::string SettingsScreen::PadName(PadButton b) {
  // The order must follow PadButton; a value past the tenth name gives "?" instead of reading
  // beyond the array.
  constexpr const char* names[] = {"A", "B", "X", "Y", "Start", "Back", "▲", "▼", "◀", "▶"};
  return size_t(b) < std::size(names) ? names[size_t(b)] : "?";
}

// ---- building --------------------------------------------------------------------------------

void SettingsScreen::Build(WidgetKit& kit, plat::Node* canvas, Actions actions, MenuActions* game) {
  _actions = std::move(actions);
  _game = game;
  BuildPanel(kit, canvas, "Settings", {0.03f, 0.02f, 0.02f, 0.85f}, {CardW, CardH}, {0.165f, 0.102f, 0.067f, 0.99f});
  plat::Node* c = _card->GetNode();
  // Remembers each fixed label with its text id, so Refresh can set it again after a change of
  // language.
  auto word = [&](plat::Node* parent, const char* id, LabelSpec spec) {
    spec.text = Text::Get(id);
    _words.emplace_back(kit.Label(parent, spec), id);
  };
  auto title = [&](plat::Node* page, const char* id) {
    word(page, id,
         {.size = 30, .color = TitleColor, .rect = {0, 18, CardW, 44}, .align = TextAlign::MiddleCenter, .bold = true});
  };
  auto bottom = [&](plat::Node* page, float x, const char* id, Color bg, Color fg, std::function<void()> onClick) {
    plat::Button* b = kit.MakeButton(page, {.text = std::string(Text::Get(id)),
                                            .size = 17,
                                            .rect = {x, BottomY, 210, BottomH},
                                            .bg = bg,
                                            .fg = fg,
                                            .onClick = std::move(onClick)});
    // The node is named after the id without its prefix: "settings.reset" becomes "set_reset".
    b->GetNode()->SetName("set_" + std::string(std::string_view(id).substr(std::string_view("settings.").size())));
    _words.emplace_back(WidgetKit::LabelOn(b), id);
    return b;
  };

  // The first page.
  _general = kit.Stretch(c, "general")->GetNode();
  title(_general, "settings.title");
  // Wraps an edit so that it works on a copy of the settings as they stand at the moment of the
  // step, and reaches the game only through ChangeSettings.
  auto change = [this](auto edit) {
    return [this, edit](int dir) {
      Settings next = Settings::Current();
      edit(next, dir);
      _game->ChangeSettings(next);
    };
  };
  auto percent = [](int v) { return std::to_string(v) + "%"; };
  // A press adds ten and goes round, 100 giving 110 % 110 = 0, while the arrows stop at 0 and 100.
  auto volume = [](int v, int dir) { return dir == 0 ? (v + 10) % 110 : std::clamp(v + 10 * dir, 0, 100); };
  // A pointer to the function, not to its result, so the lambdas that copy it read the current
  // settings each time they run.
  auto* s = &Settings::Current;
  std::vector<Row> rows;
  rows.push_back({"settings.music", nullptr, nullptr, [=] { return percent(s().musicVolume); },
                  change([=](Settings& n, int d) { n.musicVolume = volume(n.musicVolume, d); })});
  rows.push_back({"settings.sfx", nullptr, nullptr, [=] { return percent(s().sfxVolume); },
                  change([=](Settings& n, int d) { n.sfxVolume = volume(n.sfxVolume, d); })});
  // The on/off rows ignore the direction: a press and either arrow all flip the value.
  rows.push_back({"settings.shake", nullptr, nullptr, [=] { return OnOff(s().screenShake); },
                  change([](Settings& n, int) { n.screenShake = !n.screenShake; })});
  rows.push_back({"settings.calm", nullptr, nullptr, [=] { return OnOff(s().reducedMotion); },
                  change([](Settings& n, int) { n.reducedMotion = !n.reducedMotion; })});
  // Only two speeds can be reached from here; a stored value other than 100 goes to 100 at the
  // next step.
  rows.push_back({"settings.speed", nullptr, nullptr, [=] { return percent(s().speedPercent); },
                  change([](Settings& n, int) { n.speedPercent = n.speedPercent == 100 ? 75 : 100; })});
  rows.push_back({"settings.cues", nullptr, nullptr, [=] { return OnOff(s().colourCues); },
                  change([](Settings& n, int) { n.colourCues = !n.colourCues; })});
  rows.push_back({"settings.touch", nullptr, nullptr,
                  [=] {
                    constexpr const char* ids[] = {"settings.small", "settings.medium", "settings.large"};
                    // The ids stand in the order of TouchSize's values, and the 3 given to
                    // StepChoice below must match their number.
                    return std::string(Text::Get(ids[size_t(s().touchSize)]));
                  },
                  change([](Settings& n, int d) { n.touchSize = TouchSize(StepChoice(int(n.touchSize), 3, d)); })});
  rows.push_back({"settings.left", nullptr, nullptr, [=] { return OnOff(s().leftHanded); },
                  change([](Settings& n, int) { n.leftHanded = !n.leftHanded; })});
  // Each language names itself, in whichever language the card speaks.
  rows.push_back(
      {"settings.lang", nullptr, nullptr,
       [] { return std::string(Text::Get(Text::Language() == Lang::En ? "settings.lang_en" : "settings.lang_zh")); },
       [this](int) {
         // Step rewrites just the value of its own row, so the rest of the card needs a Refresh to
         // follow the new language.
         _game->ChooseLanguage(Text::Language() == Lang::En ? Lang::Zh : Lang::En);
         Refresh();
       }});
  for (size_t i = 0; i < rows.size(); ++i) AddRow(kit, _general, RowTop + RowPitch * float(i), std::move(rows[i]));
  _firstGeneral = _rows.front().value;
  bottom(_general, 80, "settings.keys", MenuColors::SecondaryBg, MenuColors::SecondaryFg, [this] { ShowPage(true); });
  bottom(_general, 310, "settings.back", MenuColors::PrimaryBg, MenuColors::PrimaryFg, [this] { _actions.back(); });

  // The second page: the keyboard's column and the gamepad's beside it, each action on its line.
  _keys = kit.Stretch(c, "keys")->GetNode();
  title(_keys, "settings.keys_title");
  const LabelSpec head{.size = 15, .color = NoteColor, .align = TextAlign::MiddleCenter, .bold = true};
  LabelSpec h = head;
  h.rect = {40, 70, 250, 26};
  word(_keys, "settings.keyboard", h);
  h.rect = {330, 70, 230, 26};
  word(_keys, "settings.gamepad", h);
  for (int i = 0; i < ActionCount; ++i) {
    const Action a = Action(i);
    const float y = KeyTop + RowPitch * float(i);
    word(_keys, ActionIds[i],
         {.size = 15, .color = NameColor, .rect = {40, y, 126, RowH}, .align = TextAlign::MiddleLeft});
    AddKeyRow(kit, _keys, a, false, 170, y);
    // An action with no default gamepad button gets no gamepad row. Refresh dereferences PadOf for
    // each gamepad row, so it must not meet an action that has none.
    if (!KeyBindings::Defaults().pads[size_t(i)]) continue;
    word(_keys, ActionIds[i],
         {.size = 15, .color = NameColor, .rect = {330, y, 106, RowH}, .align = TextAlign::MiddleLeft});
    AddKeyRow(kit, _keys, a, true, 440, y);
  }
  // The keyboard row of the first action, as each pass of the loop adds the keyboard row before
  // the gamepad one.
  _firstKeys = _keyRows.front().value;
  word(_keys, "settings.fixed",
       {.size = 12, .color = NoteColor, .rect = {0, 372, CardW, 22}, .align = TextAlign::MiddleCenter});
  // Kept out of _words because its text changes with events; Refresh leaves it alone and ShowPage
  // empties it.
  _message = kit.Label(_keys, {.text = "",
                               .size = 15,
                               .color = TitleColor,
                               .rect = {20, 400, CardW - 40, 36},
                               .align = TextAlign::MiddleCenter,
                               .bold = true});
  // A pointer can press this while a row waits, so the wait is dropped before Refresh; otherwise
  // that row would still ask for a key.
  bottom(_keys, 80, "settings.reset", MenuColors::SecondaryBg, MenuColors::SecondaryFg, [this] {
    Settings next = Settings::Current();
    next.keys = KeyBindings{};
    _game->ChangeSettings(next);
    _waiting.reset();
    Refresh();
    Say(Text::Get("settings.was_reset"));
  });
  bottom(_keys, 310, "settings.back", MenuColors::PrimaryBg, MenuColors::PrimaryFg, [this] { ShowPage(false); });
  // Comes after all widgets exist: it fills the key rows, which are made with empty text, and may
  // already call refocus, which can ask for the first button.
  ShowPage(false);
  _panel->SetActive(false);
}

void SettingsScreen::AddRow(WidgetKit& kit, plat::Node* page, float y, Row row) {
  const std::string stem = row.nameId.substr(std::string_view("settings.").size());
  row.name = kit.Label(page, {.text = Text::Get(row.nameId),
                              .size = 16,
                              .color = NameColor,
                              .rect = {40, y, 250, RowH},
                              .align = TextAlign::MiddleLeft});
  _rows.push_back(std::move(row));
  // The callbacks keep this index rather than a reference, because later rows can make the vector
  // reallocate and move its elements.
  const size_t at = _rows.size() - 1;
  // The arrows answer a pointer or a finger only; the focus rests on the value between them.
  auto arrow = [&](const char* glyph, float x, int dir) {
    plat::RectTransform* rt = kit.Node(page, "arrow_" + stem + (dir < 0 ? "_down" : "_up"), {x, y, 36, RowH});
    WidgetKit::Box(rt, MenuColors::SecondaryBg)->raycastTarget = true;
    kit.Label(rt->GetNode(), {.text = glyph,
                              .size = 15,
                              .color = MenuColors::SecondaryFg,
                              .rect = {0, 0, 36, RowH},
                              .align = TextAlign::MiddleCenter});
    auto* tap = rt->GetNode()->AddComponent<SkillTap>();
    tap->OnTap = [this, at, dir] {
      WidgetKit::ClickSound();
      Step(_rows[at], dir);
    };
  };
  arrow("◀", 296, -1);
  // A press steps with 0, which lets a row tell it from the arrows' -1 and +1 and go round at the
  // end.
  _rows[at].value = kit.MakeButton(page, {.text = _rows[at].show(),
                                          .size = 16,
                                          .rect = {336, y, 188, RowH},
                                          .bg = ValueBg,
                                          .fg = Color::White(),
                                          .onClick = [this, at] { Step(_rows[at], 0); }});
  _rows[at].value->GetNode()->SetName("set_" + stem);
  arrow("▶", 528, 1);
}

void SettingsScreen::AddKeyRow(WidgetKit& kit, plat::Node* page, Action a, bool pad, float x, float y) {
  plat::Button* b = kit.MakeButton(page, {.text = "",
                                          .size = 16,
                                          .rect = {x, y, 120, RowH},
                                          .bg = ValueBg,
                                          .fg = Color::White(),
                                          .onClick = [this, a, pad] { StartWait(a, pad); }});
  const std::string_view stem = std::string_view(ActionIds[size_t(a)]).substr(std::string_view("settings.act_").size());
  b->GetNode()->SetName(std::string(pad ? "pad_" : "key_") + std::string(stem));
  _keyRows.push_back({a, pad, b});
}

// ---- showing ---------------------------------------------------------------------------------

void SettingsScreen::Open() {
  // Prepares the first page but does not switch on the panel, which is what Shown looks at.
  _waiting.reset();
  ShowPage(false);
  Refresh();
}

bool SettingsScreen::Shown() const { return _panel && _panel->ActiveSelf(); }

bool SettingsScreen::OnKeysPage() const { return _keys && _keys->ActiveSelf(); }

plat::Button* SettingsScreen::FirstFocus() const { return OnKeysPage() ? _firstKeys : _firstGeneral; }

const std::string& SettingsScreen::Message() const { return WidgetKit::TextOf(_message); }

void SettingsScreen::ShowPage(bool keys) {
  // Changing the page gives up a pending wait; left set, it would keep TakeCommand from passing
  // anything but keys to TakeKey.
  _waiting.reset();
  WidgetKit::SetActive(_general, !keys);
  WidgetKit::SetActive(_keys, keys);
  Say("");
  Refresh();
  // Comes after the pages are switched, since FirstFocus chooses its button by which page is
  // active.
  if (_actions.refocus) _actions.refocus();
}

void SettingsScreen::Say(std::string_view text) {
  if (_message) _message->SetText(text);
}

void SettingsScreen::Refresh() {
  for (auto& [label, id] : _words) label->SetText(Text::Get(id));
  for (Row& r : _rows) {
    r.name->SetText(Text::Get(r.nameId));
    WidgetKit::LabelOn(r.value)->SetText(r.show());
  }
  const KeyBindings& keys = Settings::Current().keys;
  for (const KeyRow& k : _keyRows) {
    std::string text;
    // Both fields must match, as one action can have a keyboard row and a gamepad row, and only
    // the pressed one shows the prompt.
    if (_waiting && _waiting->action == k.action && _waiting->pad == k.pad)
      text = Text::Get("settings.press_key");
    else if (k.pad)
      text = PadName(*keys.PadOf(k.action));
    else
      text = KeyName(keys.KeyOf(k.action));
    WidgetKit::LabelOn(k.value)->SetText(text);
  }
}

// ---- stepping --------------------------------------------------------------------------------

void SettingsScreen::Step(Row& row, int dir) {
  // The value is read back after the step, so the label shows what the settings now hold, for
  // instance 100% still after an arrow up from 100%.
  row.step(dir);
  WidgetKit::LabelOn(row.value)->SetText(row.show());
}

bool SettingsScreen::TakeCommand(const PlayerCommand& command, const plat::Button* focused) {
  // Checked before Pause, so that a key which also pauses reaches TakeKey as a cancel or a new
  // binding. The command counts as taken even in frames where no key comes.
  if (_waiting) {
    TakeKey();
    return true;
  }
  // Goes back one level: from the keys to the first page, and from there out of the card.
  if (command.Pause) {
    if (OnKeysPage())
      ShowPage(false);
    else
      _actions.back();
    return true;
  }
  if (command.Focus != FocusMove::Left && command.Focus != FocusMove::Right) return false;
  // Only values of the first page are looked up. On a key row or a bottom button the answer is
  // false, leaving left and right to the caller.
  for (Row& r : _rows)
    if (r.value == focused) {
      Step(r, command.Focus == FocusMove::Left ? -1 : 1);
      return true;
    }
  return false;
}

void SettingsScreen::StartWait(Action a, bool pad) {
  // Pressing another row while one waits simply replaces the wait.
  _waiting = Wait{a, pad, plat::Time::FrameCount()};
  Say(Text::Format(pad ? "settings.wait_pad" : "settings.wait_key", {ActionName(a)}));
  Refresh();
}

// The first key (or button) down after the row was pressed: Esc (Back on a gamepad) leaves the
// binding as it was, a key another action has is refused with that action's name.
void SettingsScreen::TakeKey() {
  // The press that started the wait can still read as down in the same frame; without this check a
  // gamepad's A on a row would at once be taken as the new button.
  if (!_waiting || _waiting->since == plat::Time::FrameCount()) return;
  // A copy, because _waiting is cleared below while the action is still needed for the message.
  const Wait w = *_waiting;
  // Binding is tried on this copy, which is thrown away on a cancel or a refusal.
  Settings next = Settings::Current();
  std::optional<Action> taken;
  std::string name;
  bool cancel = false;
  if (w.pad) {
    std::optional<PadButton> down;
    for (int i = 0; i < int(PadButton::Count) && !down; ++i)
      if (Input::GetButtonDown(PadButton(i))) down = PadButton(i);
    if (!down) return;
    cancel = *down == PadButton::Back;
    // The comma joins both assignments under the one condition, so a cancel neither binds nor sets
    // a name.
    if (!cancel) taken = next.keys.BindPad(w.action, *down), name = PadName(*down);
  } else {
    std::optional<Key> down;
    for (int i = 0; i < int(Key::Count) && !down; ++i)
      if (Input::GetKeyDown(Key(i)) && !Reserved(Key(i))) down = Key(i);
    if (!down) return;
    cancel = *down == Key::Escape;
    if (!cancel) taken = next.keys.BindKey(w.action, *down), name = KeyName(*down);
  }
  // A refusal ends the wait too, so the row must be pressed again for another try. Clearing it
  // before Refresh lets the row show its binding instead of the prompt.
  _waiting.reset();
  if (cancel) {
    Say("");
  } else if (taken) {
    Say(Text::Format("settings.taken", {name, ActionName(*taken)}));
  } else {
    // The one branch that hands the copy on; the Refresh below then reads the new binding from the
    // current settings.
    _game->ChangeSettings(next);
    Say(Text::Format("settings.bound", {name, ActionName(w.action)}));
  }
  Refresh();
}
