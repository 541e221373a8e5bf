#include "ui/screens/pause_menu.h"

#include "platform/ui/ui.h"
#include "ui/menu_actions.h"
#include "ui/screens/menu_colors.h"
#include "ui/widget_kit.h"

namespace {
using plat::TextAlign;
}  // namespace

void PauseMenu::Build(WidgetKit& kit, plat::Node* canvas, MenuActions* game, std::function<void()> toggleMusic,
                      std::function<void()> toggleSfx) {
  BuildPanel(kit, canvas, "PauseMenu", {0.03f, 0.02f, 0.02f, 0.8f}, {460, 380}, {0.165f, 0.102f, 0.067f, 0.99f});
  plat::Node* c = _card->GetNode();
  kit.Label(c, {.text = "已暂停",
                .size = 32,
                .color = {0.99f, 0.8f, 0.18f, 1},
                .rect = {0, 26, 460, 44},
                .align = TextAlign::MiddleCenter,
                .bold = true});
  _resume = kit.MakeButton(c, {.text = "继续游戏",
                               .size = 20,
                               .rect = {110, 92, 240, 50},
                               .bg = MenuColors::PrimaryBg,
                               .fg = MenuColors::PrimaryFg,
                               .onClick = [game] { game->TogglePause(); }});
  kit.MakeButton(c, {.text = "重玩本关",
                     .size = 16,
                     .rect = {110, 154, 240, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = [game] { game->RestartLevel(); }});
  kit.MakeButton(c, {.text = "返回主菜单",
                     .size = 16,
                     .rect = {110, 210, 240, 46},
                     .bg = MenuColors::SecondaryBg,
                     .fg = MenuColors::SecondaryFg,
                     .onClick = [game] { game->GoToMenu(); }});
  kit.Label(c, {.text = "音频",
                .size = 13,
                .color = {0.8f, 0.7f, 0.6f, 1},
                .rect = {110, 268, 240, 22},
                .align = TextAlign::MiddleCenter});
  // Each says what it controls and whether that is on; ShowSound keeps the word current.
  plat::Button* music = kit.MakeButton(c, {.text = "音乐：开",
                                           .size = 11,
                                           .rect = {110, 292, 116, 38},
                                           .bg = MenuColors::SecondaryBg,
                                           .fg = MenuColors::SecondaryFg,
                                           .onClick = std::move(toggleMusic)});
  plat::Button* sfx = kit.MakeButton(c, {.text = "音效：开",
                                         .size = 11,
                                         .rect = {234, 292, 116, 38},
                                         .bg = MenuColors::SecondaryBg,
                                         .fg = MenuColors::SecondaryFg,
                                         .onClick = std::move(toggleSfx)});
  music->GetNode()->SetName("btn_音乐");
  sfx->GetNode()->SetName("btn_音效");
  _musicLabel = WidgetKit::LabelOn(music);
  _sfxLabel = WidgetKit::LabelOn(sfx);
}

void PauseMenu::ShowSound(bool musicOff, bool sfxOff) {
  if (_musicLabel) _musicLabel->SetText(musicOff ? "音乐：关" : "音乐：开");
  if (_sfxLabel) _sfxLabel->SetText(sfxOff ? "音效：关" : "音效：开");
}
