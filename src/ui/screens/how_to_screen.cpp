#include "ui/screens/how_to_screen.h"

#include "ui/screens/briefing_screen.h"

namespace {
constexpr float TextSize = 15;  // its six points would otherwise run down to the button

const char* const HowToText =
    "1. 开局整张台面都是食材和遮挡物，随便挑。\n\n"
    "2. 60 秒内吃满目标分数，右下角才会裂出出口，钻进去就算成功。\n\n"
    "3. 亨利会一边巡逻一边把食材收走，隔一会儿就少一两样。\n\n"
    "4. 别进入他的视锥，躲到碗、调料碟、菜板或锅后面。\n\n"
    "5. 空格 / J = 闪现（冷却 4 秒）。E / K = 幽灵诱饵（冷却 10 秒）。\n\n"
    "6. 被拍中，或 60 秒到点还没吃够，这次抢劫就结束了。";
}  // namespace

void HowToScreen::Show() {
  _card.Fill({.heading = "厨房简报",
              .name = "玩法说明",
              .body = HowToText,
              .bodySize = TextSize,
              .button = "返回",
              .side = true});
  _shown = true;
}

plat::Node* HowToScreen::Panel() const { return _card.Panel(); }

plat::Button* HowToScreen::FirstFocus() const { return _card.GoButton(); }
