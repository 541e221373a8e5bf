// The game's texts. Chinese is the original; the English is written for the same jokes, not
// glossed. Ids are "area.name"; each area keeps its own block so that parallel work merges cleanly.
#include <array>

#include "data/text.h"

namespace {

constexpr TextEntry Table[] = {
    // start: the start card
    {"start.title", "暗夜觅食记", "Midnight Forage"},
    {"start.tagline", "潜行 · 偷吃 · 逃出生天", "Sneak · Snack · Scram"},
    {"start.blurb", "在厨房台面上一路潜行，偷吃各种食材，躲进碗碟和调料瓶后面，还要避开亨利大厨的拍子！",
     "Sneak across the counter, snack on everything, hide behind the bowls and dodge Chef Henri's swatter!"},
    {"start.play", "开始游戏", "Play"},
    {"start.how_to", "玩法说明", "How to play"},
    {"start.continue", "继续  第 {0} 关", "Continue  Night {0}"},
    {"start.best", "最高分  {0}", "Best  {0}"},
    {"start.controls", "WASD / 方向键 爬行   ·   空格 / J 闪现   ·   E / K 幽灵诱饵",
     "WASD / arrows crawl   ·   Space / J dash   ·   E / K ghost decoy"},

    // how_to: the how-to card
    {"how_to.heading", "厨房简报", "Kitchen briefing"},
    {"how_to.name", "玩法说明", "How to play"},
    {"how_to.body",
     "1. 开局整张台面都是食材和遮挡物，随便挑。\n\n"
     "2. 60 秒内吃满目标分数，右下角才会裂出出口，钻进去就算成功。\n\n"
     "3. 亨利会一边巡逻一边把食材收走，隔一会儿就少一两样。\n\n"
     "4. 别进入他的视锥，躲到碗、调料碟、菜板或锅后面。\n\n",
     "1. The whole counter is a buffet of snacks and hiding places. Help yourself.\n\n"
     "2. Eat your target in 60 seconds and a crack opens bottom right. Squeeze in!\n\n"
     "3. Henri tidies as he patrols: every so often a snack or two disappears.\n\n"
     "4. Keep out of his gaze. Hide behind a bowl, a sauce dish, the board or the pot.\n\n"},
    {"how_to.keys", "5. 空格 / J = 闪现（冷却 4 秒）。E / K = 幽灵诱饵（冷却 10 秒）。",
     "5. Space / J = dash (4 s to recover). E / K = ghost decoy (10 s to recover)."},
    {"how_to.end", "\n\n6. 被拍中，或 60 秒到点还没吃够，这次抢劫就结束了。",
     "\n\n6. Get swatted, or still be peckish when the 60 seconds are up, and the heist is off."},
    {"how_to.back", "返回", "Back"},

    // briefing: the level briefing
    {"briefing.heading", "第 {0} 关   ·   {1} 秒   ·   目标 {2} 分", "Night {0}   ·   {1} seconds   ·   {2} points"},
    {"briefing.heading_unnumbered", "{0} 秒   ·   目标 {1} 分", "{0} seconds   ·   {1} points"},
    {"briefing.rule", "吃够 {0} 分，右下角才会裂开出口；超时视为失败。",
     "Eat {0} points and a way out cracks open bottom right. Dawdle past the clock and it's over."},
    {"briefing.go", "出发！", "Let's eat!"},

    // pause: the pause card
    {"pause.title", "已暂停", "Paused"},
    {"pause.resume", "继续游戏", "Resume"},
    {"pause.restart", "重玩本关", "Restart night"},
    {"pause.menu", "返回主菜单", "Main menu"},
    {"pause.audio", "音频", "Sound"},
    {"pause.music_on", "音乐：开", "Music: on"},
    {"pause.music_off", "音乐：关", "Music: off"},
    {"pause.sfx_on", "音效：开", "Effects: on"},
    {"pause.sfx_off", "音效：关", "Effects: off"},

    // result: level complete, victory
    {"result.complete_title", "过关！", "Home free!"},
    {"result.score", "得分 +{0}", "Score +{0}"},
    {"result.complete_line", "下一关：更忙乱的厨房，更敏捷的厨师。", "Next up: a busier kitchen and a nimbler chef."},
    {"result.next", "下一关", "Next night"},
    {"result.menu", "主菜单", "Menu"},
    {"result.victory_title", "厨房已被攻陷！", "The kitchen is ours!"},
    {"result.total", "总分  {0}", "Total  {0}"},
    {"result.victory_line", "亨利大厨还在纳闷：晚饭到底去哪了？", "Chef Henri is still wondering where dinner went."},
    {"result.again", "再玩一次", "Play again"},

    // game_over: caught, time up
    {"game_over.swat_title", "被拍扁了！", "Splat!"},
    {"game_over.swat_sub", "这场抢劫到此为止……暂时。", "The heist ends here... for now."},
    {"game_over.swat_hint", "提示：让锅挡在你和亨利的视线之间。", "Tip: keep a pot between you and Henri's eyes."},
    {"game_over.timeout_title", "时间到！", "Time's up!"},
    {"game_over.timeout_short", "{0} 秒内没吃够 {1} 分，晚饭保住了。",
     "{1} points short after {0} seconds. Dinner survives."},
    {"game_over.timeout_stuck", "{0} 秒内没能逃出去，晚饭保住了。", "{0} seconds and no way out. Dinner survives."},
    {"game_over.timeout_target", "60 秒内没吃够目标分数，晚饭保住了。",
     "Short of the target after 60 seconds. Dinner survives."},
    {"game_over.timeout_hint", "提示：先抢积分高的蛋篮和青菜，别在角落磨蹭。",
     "Tip: grab the egg basket and the greens first, and don't loiter in corners."},
    {"game_over.retry", "再试一次", "Try again"},
    {"game_over.menu", "主菜单", "Menu"},

    // hud: the top bar, notices and toasts
    {"hud.level", "第 {0} 关  {1}", "Night {0}  {1}"},
    {"hud.level_short", "第 {0} 关", "Night {0}"},
    {"hud.feast", "饱食 {0}%", "Belly {0}%"},
    {"hud.escape", "可以逃跑！", "Run for it!"},
    {"hud.dash", "闪现", "Dash"},
    {"hud.dash_key", "[空格]", "[Space]"},
    {"hud.ghost", "幽灵", "Ghost"},
    {"hud.ghost_key", "[E]", "[E]"},
    {"hud.cooldown", "{0} {1} 秒", "{0} {1} s"},
    {"hud.score", "得分 {0}", "Score {0}"},
    {"hud.menu", "菜单", "Menu"},
    {"hud.music", "音乐", "Music"},
    {"hud.sfx", "音效", "Sound"},
    {"hud.exit_open", "饱食已满！右下角裂开了个出口，快钻进去！",
     "Stuffed! A crack just opened bottom right. Dive in!"},
    {"hud.swept_one", "亨利收走了一样食材！", "Henri whisked a snack away!"},
    {"hud.swept_many", "亨利收走了 {0} 样食材，抓紧时间！", "Henri whisked {0} snacks away. Hurry!"},
    {"hud.unsaved", "进度无法保存：存档文件夹不可写。", "Progress can't be saved: the save folder is read-only."},
    {"hud.seconds", "{0} 秒", "{0}s"},

    // touch: touch controls and the turn card
    {"touch.dash", "闪现", "Dash"},
    {"touch.ghost", "幽灵", "Ghost"},
    {"touch.turn_title", "请把设备横过来", "Turn your device sideways"},
    {"touch.turn_body", "横屏才能潜行。在电脑上，把窗口拉宽一些就好。",
     "Sneaking needs a wide screen. On a computer, just make the window wider."},
    {"touch.turn_paused", "关卡已暂停，转回横屏后继续。", "Night paused. Turn back to carry on."},
    {"touch.turn_resume", "转回横屏后继续。", "Turn back to carry on."},
    {"touch.controls", "左下方向键爬行   ·   蓝色按钮闪现   ·   黄色按钮放幽灵诱饵",
     "Pad to crawl   ·   blue to dash   ·   yellow for a ghost"},
    {"touch.ready", "就绪", "ready"},
    {"touch.how_to_skills", "5. 蓝色按钮 = 闪现（冷却 4 秒），黄色按钮 = 幽灵诱饵（冷却 10 秒）。",
     "5. Blue button = dash (4 s to recharge). Yellow button = ghost decoy (10 s)."},
    {"touch.turn_phone", "横屏才能潜行。把手机横过来就好。", "Sneaking needs room. Turn your phone on its side."},

    // levels: level names and descriptions (the campaign, chapter two, the tutorial)
    {"levels.1.name", "台面早餐", "Countertop Breakfast"},
    {"levels.1.about", "整张台面都是你的自助餐。60 秒内吃够 80 分，\n然后从右下角的洞口溜走。",
     "The whole counter is your buffet. Eat 80 points in 60 seconds,\nthen slip out through the hole bottom right."},
    {"levels.2.name", "灶台大乱斗", "Stovetop Scramble"},
    {"levels.2.about", "亨利开始收拾台面了，食材会随时消失。\n60 秒内吃够 130 分才能走。",
     "Henri has started tidying, and snacks vanish without warning.\nEat 130 points in 60 seconds before you go."},
    {"levels.3.name", "饕餮盛宴", "The Grand Feast"},
    {"levels.3.about", "终极抢劫：他收得更快、走得更急。\n60 秒，180 分，少一分都别想走。",
     "The heist of the century: he tidies faster and walks quicker.\n60 seconds, 180 points, not one crumb less."},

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
    {"daily.name", "每日厨房", "The Daily Kitchen"},
    {"daily.description", "今天的台面，谁来都一样。\n60 秒内吃够 {0} 分，比比谁溜得最快。",
     "Today's counter is the same for everyone.\nEat {0} points in 60 seconds and see who slips out fastest."},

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
    {"settings.press_key", "请按键……", "Press a key..."},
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
    // Each language is named in itself, whichever is in use.
    {"settings.lang_zh", "简体中文", "简体中文"},
    {"settings.lang_en", "English", "English"},

    // web: the browser page's messages

    // system: start-up failures and the console
    {"system.log_hint", "\n\n详细信息见日志：{0}", "\n\nThe details are in the log: {0}"},
    {"system.crash", "游戏出错，已停止运行。\n原因：{0}", "The game hit a snag and stopped.\nReason: {0}"},
    {"system.no_assets", "找不到游戏的资源文件夹（assets），没有它无法运行。\n",
     "The game's assets folder is missing, and it cannot run without it.\n"},
    {"system.no_window", "无法打开游戏窗口或图形渲染器（{0}）。\n请更新显卡驱动后再试。",
     "The game window or its renderer would not open ({0}).\nPlease update your graphics driver and try again."},
    {"system.no_font", "找不到能显示中文的字体：游戏自带的字体（assets/Fonts）不见了，系统里也没有中文字体。\n",
     "No font can show the game's text: the bundled one (assets/Fonts) is gone and the system has no Chinese font.\n"},
    {"system.reinstall", "游戏的安装不完整，请重新安装。",
     "The game's installation is incomplete. Please install it again."},
    {"system.reinstall_zip",
     "请把下载的压缩包整个解压到一个文件夹，再运行其中的 midnight-forage.exe（不要在压缩包里直接打开）。",
     "Unzip the whole download into a folder, then run midnight-forage.exe from there (not from inside the zip)."},
};

}  // namespace

std::span<const TextEntry> Text::Entries() { return Table; }
