// The game's texts. Chinese is the original; the English is written for the same jokes, not
// glossed. Ids are "area.name"; each area keeps its own block so that parallel work merges cleanly.
#include <array>

#include "data/text.h"

namespace {

constexpr TextEntry Table[] = {
    // start: the start card
    {"start.tagline", "潜行 · 偷吃 · 逃出生天", "Sneak · Snack · Scram"},
    {"start.blurb", "在厨房台面上一路潜行，偷吃各种食材，躲进碗碟和调料瓶后面，还要避开亨利大厨的拍子！",
     "Creep across the counter, steal a bite of everything, duck behind bowls and bottles, and stay clear "
     "of Chef Henri's swatter!"},
    {"start.play", "开始游戏", "Play"},
    {"start.how_to", "玩法说明", "How to play"},
    {"start.continue", "继续  第 {0} 关", "Continue  Night {0}"},
    {"start.best", "最高分  {0}", "Best  {0}"},
    {"start.controls", "WASD / 方向键 爬行   ·   空格 / J 闪现   ·   E / K 幽灵诱饵",
     "WASD / arrows crawl   ·   Space / J dash   ·   E / K ghost decoy"},

    // how_to: the how-to card

    // briefing: the level briefing

    // pause: the pause card

    // result: level complete, victory

    // game_over: caught, time up

    // hud: the top bar, notices and toasts

    // touch: touch controls and the turn card
    {"touch.controls", "左下方向键爬行   ·   蓝色按钮闪现   ·   黄色按钮放幽灵诱饵",
     "Pad to crawl   ·   blue button to dash   ·   yellow button for a ghost decoy"},
    {"touch.ready", "就绪", "ready"},
    {"touch.how_to_skills", "5. 蓝色按钮 = 闪现（冷却 4 秒），黄色按钮 = 幽灵诱饵（冷却 10 秒）。",
     "5. Blue button = dash (4 s to recharge). Yellow button = ghost decoy (10 s)."},
    {"touch.turn_phone", "横屏才能潜行。把手机横过来就好。", "Sneaking needs room. Turn your phone on its side."},

    // levels: level names and descriptions (the campaign, chapter two, the tutorial)

    // select: the level select, records and replays

    // daily: the daily kitchen

    // tutorial: the teaching night's prompts

    // settings: the settings card
    {"settings.open", "设置", "Settings"},
    {"settings.title", "设置", "Settings"},
    {"settings.music", "音乐音量", "Music"},
    {"settings.sfx", "音效音量", "Sound effects"},
    {"settings.shake", "屏幕震动", "Screen shake"},
    {"settings.calm", "减弱动态", "Reduced motion"},
    {"settings.speed", "游戏速度", "Game speed"},
    {"settings.cues", "色盲提示", "Colour-blind cues"},
    {"settings.touch", "触控按钮", "Touch buttons"},
    {"settings.left", "左手模式", "Left-handed"},
    {"settings.lang", "语言", "Language"},
    {"settings.on", "开", "On"},
    {"settings.off", "关", "Off"},
    {"settings.small", "小", "Small"},
    {"settings.medium", "中", "Medium"},
    {"settings.large", "大", "Large"},
    {"settings.keys", "按键设置", "Controls"},
    {"settings.back", "返回", "Back"},
    {"settings.keys_title", "按键", "Controls"},
    {"settings.keyboard", "键盘", "Keyboard"},
    {"settings.gamepad", "手柄", "Gamepad"},
    {"settings.reset", "恢复默认", "Reset to defaults"},
    {"settings.press_key", "请按键……", "Press a key…"},
    {"settings.wait_key", "按下一个键给「{0}」，Esc 取消", "Press a key for {0} (Esc to cancel)"},
    {"settings.wait_pad", "按下一个手柄键给「{0}」，Back 取消", "Press a button for {0} (Back to cancel)"},
    {"settings.taken", "「{0}」已经用于「{1}」", "{0} already does {1}"},
    {"settings.bound", "「{1}」现在是「{0}」", "{1} is now {0}"},
    {"settings.was_reset", "按键已恢复默认", "Controls back to defaults"},
    {"settings.fixed", "方向键、J、K、P 一直可用", "Arrows, J, K and P always work too"},
    {"settings.act_up", "向上", "Up"},
    {"settings.act_down", "向下", "Down"},
    {"settings.act_left", "向左", "Left"},
    {"settings.act_right", "向右", "Right"},
    {"settings.act_dash", "闪现", "Dash"},
    {"settings.act_decoy", "幽灵诱饵", "Ghost decoy"},
    {"settings.act_pause", "暂停", "Pause"},
    {"settings.key_space", "空格", "Space"},
    {"settings.key_enter", "回车", "Enter"},
    {"settings.key_backspace", "退格", "Backspace"},
    {"settings.fullscreen", "全屏", "Full screen"},

    // web: the browser page's messages

    // system: start-up failures and the console
};

}  // namespace

std::span<const TextEntry> Text::Entries() { return Table; }
