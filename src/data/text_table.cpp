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
    // Chapter two's briefings: {0} the seconds, {1} the target, both taken from the night's file.
    {"levels.n2_1.name", "冰箱没关", "Fridge Ajar"},
    {"levels.n2_1.brief", "冰箱门没关严，台面也全换了样。\n{0} 秒内吃够 {1} 分，再从洞口溜走。",
     "The fridge is ajar and the counter's all moved about.\nEat {1} points in {0} s, then scuttle off."},
    {"levels.n2_2.name", "灶火未熄", "Burner's On"},
    {"levels.n2_2.brief", "灶上还留着小火，火光里他看得又远又宽。\n{0} 秒，{1} 分，别在亮处磨蹭。",
     "A burner's still lit, and in its glow he sees far and wide.\n{1} points in {0} s. Don't dawdle in the light."},
    {"levels.n2_3.name", "两条巡逻线", "Two Rounds"},
    {"levels.n2_3.brief", "亨利换着走两条路：先沿墙，再沿台边。\n{0} 秒内吃够 {1} 分。",
     "Henri walks two rounds now: the wall, then the edge.\nEat {1} points in {0} s."},
    {"levels.n2_4.name", "双灶齐开", "Both Burners"},
    {"levels.n2_4.brief", "两口灶都亮着，最香的菜偏偏在光里。\n{0} 秒，{1} 分，挑暗处走。",
     "Both burners blaze, and the best bites sit in the glow.\n{1} points in {0} s. Keep to the dark."},
    {"levels.n2_5.name", "天快亮了", "Almost Dawn"},
    {"levels.n2_5.brief", "天边发白，亨利巡得更勤了。\n{0} 秒内吃够 {1} 分，赶在天亮前走。",
     "The sky's going grey and Henri's on his rounds.\nEat {1} points in {0} s and be gone by sunrise."},
    {"levels.n2_6.name", "月下终宴", "Moonlit Feast"},
    {"levels.n2_6.brief", "最后一夜：灶火、两条路、最快的亨利。\n{0} 秒，{1} 分，一口都不能少。",
     "The last night: the burner, both rounds, Henri at full tilt.\n{1} points in {0} s, not a crumb less."},
    {"levels.tutorial.name", "第一夜", "First Night"},
    {"levels.tutorial.brief", "跟着提示一步步来，今晚亨利手下留情。",
     "Follow the prompts. Henri's going easy on you tonight."},

    // select: the level select, records and replays

    // daily: the daily kitchen

    // tutorial: the teaching night's prompts
    {"tutorial.button", "教学", "Tutorial"},
    {"tutorial.heading", "教学关   ·   不限时   ·   跟着提示走", "Tutorial   ·   no rush   ·   follow the prompts"},
    {"tutorial.eat", "爬到发光的食物旁边停下开吃，把饱食条吃满。",
     "Stop by the glowing food and munch till the bar's full."},
    {"tutorial.hide", "钻到碗底下，等身边亮起蓝色光圈。", "Duck under the bowl and wait for the blue ring."},
    {"tutorial.cone", "悄悄溜到亨利附近，别踏进他的视线。", "Sneak up close to Henri. Stay out of his line of sight."},
    {"tutorial.dash", "闪现一下！空格、J 或闪现按钮。", "Dash! Space, J or the dash button."},
    {"tutorial.ghosts", "放出幽灵诱饵骗骗他！E、K 或幽灵按钮。",
     "Throw ghost decoys to fool him! E, K or the ghost button."},
    {"tutorial.crack", "裂缝开了！钻进右下角的出口。", "The crack's open! Squeeze into it, bottom right."},

    // settings: the settings card

    // web: the browser page's messages

    // system: start-up failures and the console
};

}  // namespace

std::span<const TextEntry> Text::Entries() { return Table; }
