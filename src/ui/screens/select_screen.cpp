/*
 * Fills a card with the nights of two chapters, the daily game and a way back, and sends each
 * choice to MenuActions. Build makes the fixed parts once and leaves the panel hidden. Open then
 * throws away the old rows and lays out new ones from the current progress, moving y down as it
 * goes and fitting the card's height to the result. It does not show the panel itself. Along the
 * way it picks the first focus and records each night's text for RowText.
 */
#include "ui/screens/select_screen.h"

#include <algorithm>

#include "data/settings.h"
#include "data/text.h"
#include "platform/ui/ui.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
constexpr float CardW = 760;
constexpr float Top = 96;       // where the first chapter's heading sits
constexpr float RowH = 58;      // a night's row, with its gap
constexpr float HeaderH = 34;   // a chapter's heading
// The button starts 8 below the rows and is 46 high, which leaves 34 of these 88 as the foot.
constexpr float BackRoom = 88;  // the back button and the card's foot
const Color Dim{0.62f, 0.55f, 0.48f, 1};
const Color Light{0.99f, 0.85f, 0.55f, 1};
const Color LockedBg{0.2f, 0.15f, 0.12f, 1};
}  // namespace

// Open and the row buttons use the kit and the game long after this returns, so both must outlive
// the screen's use.
void SelectScreen::Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> back) {
  _kit = &kit;
  _game = game;
  BuildPanel(kit, canvas, "SelectScreen", {0.03f, 0.02f, 0.02f, 0.86f}, {CardW, 400}, {0.165f, 0.102f, 0.067f, 0.98f});
  plat::Node* c = _card->GetNode();
  kit.Label(c, {.text = Text::Get("select.title"),
                .size = 32,
                .color = {0.99f, 0.8f, 0.18f, 1},
                .rect = {0, 22, CardW, 44},
                .align = TextAlign::MiddleCenter,
                .bold = true});
  _speedNote = kit.Label(c, {.text = Text::Get("select.speed_note"),
                             .size = 13,
                             .color = Dim,
                             .rect = {0, 66, CardW, 22},
                             .align = TextAlign::MiddleCenter});
  // The y of 0 is only a placeholder, as is the card's height of 400: Open sets both once it knows
  // how many rows there are.
  _back = kit.MakeButton(c, {.name = "back",
                             .text = std::string(Text::Get("select.back")),
                             .size = 16,
                             .rect = {40, 0, 300, 46},  // under the rows, so down reaches it
                             .bg = MenuColors::SecondaryBg,
                             .fg = MenuColors::SecondaryFg,
                             .onClick = std::move(back)});
  // Hidden before BuildIntro runs, so its intro is not marked as already over.
  WidgetKit::SetActive(_panel, false);
}

bool SelectScreen::Shown() const { return _panel->ActiveSelf(); }

// Turns hundredths of a second into text. The two digits are split and written one by one so that
// a leading zero survives: 6305 gives "63.05" and 7 gives "0.07".
std::string SelectScreen::Seconds(int cs) {
  const int tenths = cs % 100 / 10, hundredths = cs % 10;
  return std::to_string(cs / 100) + "." + std::to_string(tenths) + std::to_string(hundredths);
}

std::string SelectScreen::StarRow(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "★" : "☆";
  return s;
}

// Call it after Build and again whenever progress may have changed, since the rows are a snapshot
// and do not update themselves.
void SelectScreen::Open() {
  if (_rows) {
    _rows->SetActive(false);  // out of the focus's reach this frame, freed at its end
    _rows->Destroy();
  }
  _rows = _kit->Stretch(_card->GetNode(), "rows")->GetNode();
  // The old value may point at a button in the rows just destroyed, so it is cleared before new
  // rows compete for it.
  _first = nullptr;
  _rowTexts.clear();
  // The note appears only while the game speed differs from 100 percent.
  WidgetKit::SetActive(_speedNote->GetNode(), Settings::Current().speedPercent != 100);

  const std::vector<NightInfo> nights = _game->Nights();
  float y = Top;
  // The list is walked once per chapter, so nights keep the order the game gave them within their
  // heading. A night with another chapter number gets no row.
  for (int chapter : {1, 2}) {
    AddHeader(_rows, Text::Get(chapter == 1 ? "select.chapter1" : "select.chapter2"), y);
    y += HeaderH;
    bool any = false;
    for (const NightInfo& n : nights) {
      if (n.Chapter != chapter) continue;
      AddRow(_rows, n, y);
      y += RowH;
      any = true;
    }
    if (!any) {  // the chapter's nights are not here yet: what opens them
      AddLine(_rows, std::string(Text::Get("select.chapter2_locked")), y, true);
      y += RowH;
    }
  }
  AddHeader(_rows, Text::Get("select.daily"), y);
  y += HeaderH;
  if (_game->DailyOffered()) {
    plat::Button* daily = _kit->MakeButton(_rows, {.name = "daily",
                                                   .text = std::string(Text::Get("select.daily_play")),
                                                   .size = 18,
                                                   .rect = {40, y, 300, 48},
                                                   .bg = MenuColors::PrimaryBg,
                                                   .fg = MenuColors::PrimaryFg,
                                                   .onClick = [this] { _game->StartDaily(); }});
    // The daily game takes the focus only when no unlocked night has claimed it.
    if (!_first) _first = daily;
  } else {
    AddLine(_rows, std::string(Text::Get("select.daily_closed")), y, true);
  }
  // The button and the closed line take up the same room, so the layout below does not depend on
  // which was drawn.
  y += RowH;

  auto* back = _back->GetNode()->GetComponent<plat::RectTransform>();
  // Rects count down from the card's top, but anchored positions count up, hence the minus. With
  // five nights in chapter one and none in chapter two, y ends at 604, the button goes to -612 and
  // the card becomes 692 high.
  back->anchoredPosition.y = -(y + 8);
  _back->GetNode()->SetParent(_card->GetNode());  // last, so Tab reaches it after the rows
  _card->sizeDelta.y = y + BackRoom;
  // With no night open and no daily game, the way back is the one button left to start on.
  if (!_first) _first = _back;
}

void SelectScreen::AddHeader(plat::Node* rows, std::string_view text, float y) {
  _kit->Label(rows, {.text = text,
                     .size = 15,
                     .color = {0.85f, 0.5f, 0.05f, 1},
                     .rect = {40, y + 4, CardW - 80, 26},
                     .align = TextAlign::MiddleLeft,
                     .bold = true});
}

// A row that cannot be pressed: a plain box with text, so the focus has nothing to stop at. The
// text is inset by 20 on both sides of the box.
void SelectScreen::AddLine(plat::Node* rows, const std::string& text, float y, bool dim) {
  WidgetKit::Box(_kit->Node(rows, "locked", {40, y, CardW - 80, 48}), LockedBg);
  _kit->Label(rows, {.text = text,
                     .size = 15,
                     .color = dim ? Dim : Light,
                     .rect = {60, y, CardW - 120, 48},
                     .align = TextAlign::MiddleLeft});
}

// A locked night becomes a plain line with the reason it is locked; an open one gets a play
// button, its stars and best result, and perhaps a replay button. Either way its text is recorded
// under its key.
void SelectScreen::AddRow(plat::Node* rows, const NightInfo& n, float y) {
  const std::string title = Text::Format("select.night", {std::to_string(n.Number), n.Name});
  if (!n.Unlocked) {
    const std::string text = title + "  ·  " + n.Locked;
    AddLine(rows, text, y, true);
    _rowTexts.emplace_back(n.Key, text);
    return;
  }
  // The click handlers run after Open's list of nights is gone, so they capture this copy of the
  // key instead of the reference n.
  const std::string key = n.Key;
  plat::Button* play = _kit->MakeButton(rows, {.name = "night_" + key,
                                               .text = title,
                                               .size = 17,
                                               .rect = {40, y, 300, 48},
                                               .bg = MenuColors::PrimaryBg,
                                               .fg = MenuColors::PrimaryFg,
                                               .onClick = [this, key] { _game->PlayNight(key); }});
  // Rows are added from the top down, so the first unlocked night keeps the focus.
  if (!_first) _first = play;
  const std::string stars = StarRow(n.Stars) + (n.Unseen ? "  " + std::string(Text::Get("select.unseen")) : "");
  // The best score and time are shown only for a night that was won; the others say so in words.
  const std::string best = n.Won ? Text::Format("select.best", {std::to_string(n.BestScore), Seconds(n.BestTimeCs)})
                                 : std::string(Text::Get("select.not_won"));
  _kit->Label(rows, {.text = stars,
                     .size = 18,
                     .color = {1, 0.85f, 0.2f, 1},
                     .rect = {356, y, 220, 26},
                     .align = TextAlign::MiddleLeft,
                     .bold = true});
  _kit->Label(
      rows, {.text = best, .size = 13, .color = Light, .rect = {356, y + 24, 240, 24}, .align = TextAlign::MiddleLeft});
  // Its right edge is at 600 + 120 = 720, in line with the headings and locked rows, which also
  // end 40 short of the card's edge.
  if (n.HasReplay)
    _kit->MakeButton(rows, {.name = "watch_" + key,
                            .text = std::string(Text::Get("select.watch")),
                            .size = 14,
                            .rect = {600, y + 4, 120, 40},
                            .bg = MenuColors::SecondaryBg,
                            .fg = MenuColors::SecondaryFg,
                            .onClick = [this, key] { _game->WatchReplay(key); }});
  // The same pieces the labels show, joined by two spaces, so RowText gives the row as one string.
  _rowTexts.emplace_back(n.Key, title + "  " + stars + "  " + best);
}

// Looks through the rows of the last Open and returns a copy. An unknown key, or a call before the
// first Open, gives an empty string.
std::string SelectScreen::RowText(const std::string& key) const {
  for (const auto& [k, text] : _rowTexts)
    if (k == key) return text;
  return {};
}
