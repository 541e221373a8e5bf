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

    // levels: level names and descriptions (the campaign, chapter two, the tutorial)

    // select: the level select, records and replays
    {"select.open", "选关", "Nights"},
    {"select.title", "选关", "Pick a night"},
    {"select.back", "返回", "Back"},
    {"select.speed_note", "75% 速度下的纪录，与全速分开记", "Records at 75% speed, kept apart from full speed"},
    {"select.chapter1", "第一章  ·  亨利的厨房", "Chapter one  ·  Henri's kitchen"},
    {"select.chapter2", "第二章", "Chapter two"},
    {"select.chapter2_locked", "锁着：通关第一章后开放", "Locked: clear chapter one to get in"},
    {"select.daily", "每日厨房", "Daily kitchen"},
    {"select.daily_play", "今天的台面", "Today's counter"},
    {"select.daily_closed", "每日厨房还没开张", "The daily kitchen isn't open yet"},
    {"select.night", "第 {0} 关  {1}", "Night {0}  {1}"},
    {"select.locked", "锁着：先赢下第 {0} 关", "Locked: win night {0} first"},
    {"select.best", "最高分 {0}  ·  最快 {1} 秒", "Best {0}  ·  fastest {1}s"},
    {"select.not_won", "还没赢过", "Not cracked yet"},
    {"select.unseen", "零发现", "unseen"},
    {"select.watch", "观看回放", "Watch replay"},
    {"select.watching", "回放中  ·  Esc 返回选关", "Replay  ·  Esc to leave"},
    {"select.replay_damaged", "回放文件坏了，放不了。", "That replay file is damaged, so it won't play."},
    {"select.replay_other_build", "这段回放来自另一个版本的游戏，放不了。",
     "That replay was made by another build of the game, so it won't play."},
    {"select.miss_one_once", "少一颗星：被发现 1 次。一次都不被发现才有三星。",
     "One star short: spotted once. Stay unseen for all three."},
    {"select.miss_one", "少一颗星：被发现 {0} 次。一次都不被发现才有三星。",
     "One star short: spotted {0} times. Stay unseen for all three."},
    {"select.miss_two", "少两颗星：被发现 {0} 次。不超过 2 次就有两星。",
     "Two stars short: spotted {0} times. Twice or less earns two."},
    {"select.new_first", "新纪录！第一次拿下这一关。", "New record! First time through this night."},
    {"select.new_record", "新纪录！{0}", "New record! {0}"},
    {"select.new_score", "最高分 {0}", "best {0}"},
    {"select.new_time", "最快 {0} 秒", "fastest {0}s"},
    {"select.new_stars", "星数更多", "more stars"},
    {"select.new_unseen", "首次零发现", "first time unseen"},
    {"select.list_gap", "、", ", "},

    // daily: the daily kitchen

    // tutorial: the teaching night's prompts

    // settings: the settings card

    // web: the browser page's messages

    // system: start-up failures and the console
};

}  // namespace

std::span<const TextEntry> Text::Entries() { return Table; }
