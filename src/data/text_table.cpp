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
    {"hud.level", "第 {0} 关  {1}", "Night {0}  {1}"},
    {"hud.feast", "饱食 {0}%", "Belly {0}%"},
    {"hud.escape", "可以逃跑！", "Make a run for it!"},
    {"hud.dash", "闪现", "Dash"},
    {"hud.dash_key", "[空格]", "[Space]"},
    {"hud.ghost", "幽灵", "Ghost"},
    {"hud.ghost_key", "[E]", "[E]"},
    {"hud.seconds", "{0} 秒", "{0}s"},
    {"hud.menu", "菜单", "Menu"},
    {"hud.music", "音乐", "Music"},
    {"hud.sfx", "音效", "Sound"},

    // touch: touch controls and the turn card

    // levels: level names and descriptions (the campaign, chapter two, the tutorial)

    // select: the level select, records and replays

    // daily: the daily kitchen

    // tutorial: the teaching night's prompts

    // settings: the settings card

    // web: the browser page's messages

    // system: start-up failures and the console
};

}  // namespace

std::span<const TextEntry> Text::Entries() { return Table; }
