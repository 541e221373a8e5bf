// The game's interface: which screens each state shows, their texts, the in-play bar's formats,
// the touch controls, the click sound, menu focus without a pointer, the drawn start card, the
// roach drawn over the cover that hides it, and the menus alone against a stand-in for the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/game_config.h"
#include "data/settings.h"
#include "data/text.h"
#include "platform/log.h"
#include "platform/render/readback.h"
#include "platform/resources.h"
#include "platform/text/font_library.h"
#include "platform/ui/ui.h"
#include "support/frame_grab.h"
#include "support/game_fixture.h"
#include "ui/hud.h"
#include "ui/menu_actions.h"
#include "ui/menu_focus.h"
#include "ui/widget_kit.h"

namespace {

using plat::Key;
using plat::Vec2;

using mf_test::Find;

bool Shown(plat::Node* n) { return n && n->ActiveInHierarchy(); }

// The texts of every label shown at or under the node, in the order they draw; empty ones left out.
std::vector<std::string> ShownTexts(plat::Node* n) {
  std::vector<std::string> out;
  if (!Shown(n)) return out;
  if (auto* label = n->GetComponent<plat::Label>(); label && !label->Text().empty()) out.push_back(label->Text());
  for (size_t i = 0; i < n->ChildCount(); ++i)
    for (std::string& t : ShownTexts(n->Child(i))) out.push_back(std::move(t));
  return out;
}

// Every node of that name at or under n.
std::vector<plat::Node*> FindAll(plat::Node* n, std::string_view name) {
  std::vector<plat::Node*> out;
  if (n->Name() == name) out.push_back(n);
  for (size_t i = 0; i < n->ChildCount(); ++i)
    for (plat::Node* m : FindAll(n->Child(i), name)) out.push_back(m);
  return out;
}

// The card's i-th own label, counting only the children that are labels.
plat::Label* CardLabel(plat::Node* card, size_t i) {
  for (size_t c = 0; c < card->ChildCount(); ++c)
    if (auto* label = card->Child(c)->GetComponent<plat::Label>(); label && i-- == 0) return label;
  return nullptr;
}

class HudTest : public mf_test::GameTest {
 protected:
  Hud* hud() const { return Hud::Instance; }
  plat::Node* Canvas() const { return hud()->GetCanvas()->GetNode(); }
  plat::Node* Node(std::string_view name) const { return Find(Canvas(), name); }
  // The first label inside the named element.
  plat::Label* LabelOf(std::string_view element) const {
    plat::Node* n = Find(Node(element), "label");
    return n ? n->GetComponent<plat::Label>() : nullptr;
  }
  std::string Text(std::string_view element) const {
    plat::Label* l = LabelOf(element);
    return l ? l->Text() : "<none>";
  }
  Vec2 Centre(std::string_view element) const {
    return Node(element)->GetComponent<plat::RectTransform>()->ScreenRect().Center();
  }
  plat::EventSystem* Events() const { return plat::EventSystem::Current(); }
  void Touch(int64_t finger, std::string_view element) { Events()->PointerDown(finger, Centre(element)); }
  void Lift(int64_t finger, std::string_view element) { Events()->PointerUp(finger, Centre(element)); }
  // What Sfx played after the marker "step" that this puts in its history.
  void Mark() { Sfx::Instance->Play("step"); }
  std::vector<std::string> SinceMark() const {
    const auto& played = Sfx::Instance->Played();
    std::vector<std::string> out;
    for (size_t i = played.size(); i-- > 0 && played[i] != "step";) out.insert(out.begin(), played[i]);
    return out;
  }
  std::string Focused() const { return hud()->Focused() ? hud()->Focused()->GetNode()->Name() : "<none>"; }
  // Level 1 in play, then the pause key.
  void PauseInPlay() {
    game->SetInvulnerable(true);
    StartPlaying();
    Frames(1);
    Tap(Key::Escape);
  }
  void Update(float progress, float quota, float time, float dash, float decoy, bool unlocked) {
    hud()->UpdateHud(progress, quota, 2, time, 1234, dash, decoy, unlocked, "灶台晚餐", false);
  }
};

TEST_F(HudTest, EachStateShowsExactlyItsScreens) {
  struct Row {
    GameStatus status;
    bool bar;
    const char* panel;
    bool touch;
  };
  const Row rows[] = {
      {GameStatus::Start, false, "StartScreen", false},
      {GameStatus::Briefing, true, "Briefing", false},
      {GameStatus::Playing, true, nullptr, true},
      {GameStatus::Paused, true, "PauseMenu", false},
      {GameStatus::LevelComplete, false, "LevelComplete", false},
      {GameStatus::Victory, false, "Victory", false},
      {GameStatus::GameOver, false, "GameOver", false},
  };
  const char* panels[] = {"StartScreen", "Briefing", "PauseMenu", "LevelComplete", "Victory", "GameOver"};
  for (bool forced : {false, true}) {
    Hud::ForceTouch = forced;
    for (const Row& r : rows) {
      SCOPED_TRACE(std::to_string(int(r.status)) + (forced ? " forced" : ""));
      Update(80, 80, 30, 0, 0, true);  // shows the hint
      hud()->ShowToast("亨利收走了一样食材！");
      const bool barWasShown = Shown(Node("HudRoot"));
      hud()->SetStatus(r.status);
      const bool won = r.status == GameStatus::LevelComplete || r.status == GameStatus::Victory;
      if (won && barWasShown) {
        // A win's bar fades out under its card instead of vanishing.
        auto* fade = Node("HudRoot")->GetComponent<plat::CanvasGroup>();
        EXPECT_TRUE(Shown(Node("HudRoot")));
        Frames(10);
        EXPECT_GT(fade->alpha, 0.0f);
        EXPECT_LT(fade->alpha, 1.0f);
        Frames(15);
        EXPECT_FLOAT_EQ(fade->alpha, 1.0f);  // ready for the next level
      }
      EXPECT_EQ(Shown(Node("HudRoot")), r.bar);
      for (const char* p : panels) EXPECT_EQ(Shown(Node(p)), r.panel && std::string(p) == r.panel) << p;
      EXPECT_EQ(hud()->TouchControlsVisible(), r.touch && forced);
      EXPECT_FALSE(Shown(Node("Hint")));
      EXPECT_FALSE(Shown(Node("Toast")));
    }
  }
  Hud::ForceTouch = false;
}

TEST_F(HudTest, FirstRunHasNoContinueButton) {
  EXPECT_FALSE(Shown(Node("btn_continue")));
  EXPECT_EQ(hud()->BestText(), "最高分  0");
}

// The button is decided afresh each time the start screen shows: a win stores a new level while the
// menu was built with the old one (it said 2 and started 3; after a first win it was missing).
TEST_F(HudTest, ContinueButtonFollowsProgressEachTimeTheMenuShows) {
  struct Case {
    int stored;
    int won;
    const char* label;
  };  // won 0: back to the menu without a win
  const Case cases[] = {{1, 0, nullptr}, {1, 1, "继续  第 2 关"}, {2, 2, "继续  第 3 关"}, {2, 0, "继续  第 2 关"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, won " + std::to_string(c.won));
    plat::Prefs::SetInt("sh_unlocked", c.stored);
    plat::Prefs::SetInt("sh_best", 0);
    if (c.won > 0) {
      StartPlaying(c.won);
      game->SetFoodEaten(500);
      game->Player->Pos = GameConfig::ExitPos;
      game->TickGame(0, {});
      game->TickGame(0, {});
      ASSERT_EQ(game->Status(), GameStatus::LevelComplete);
    }
    game->GoToMenu();
    Frames(1);
    plat::Node* button = Node("btn_continue");
    if (!c.label) {
      EXPECT_FALSE(Shown(button));
      continue;
    }
    ASSERT_TRUE(Shown(button));
    EXPECT_EQ(Text("btn_continue"), c.label);
    Touch(plat::PointerEvent::MouseId, "btn_continue");
    Lift(plat::PointerEvent::MouseId, "btn_continue");
    EXPECT_EQ(game->Status(), GameStatus::Briefing);
    EXPECT_EQ("继续  第 " + std::to_string(game->LevelNumber()) + " 关", c.label);  // starts the level it names
  }
}

class HudVeteranTest : public HudTest {
  void BeforeGame() override { plat::Prefs::SetInt("sh_unlocked", 3); }
};

TEST_F(HudVeteranTest, ContinueButtonResumesTheUnlockedLevel) {
  ASSERT_NE(Node("btn_continue"), nullptr);
  EXPECT_EQ(Text("btn_continue"), "继续  第 3 关");
  EXPECT_EQ(Focused(), "btn_continue");  // the focus starts on it, the orange one
  EXPECT_TRUE(WidgetKit::IsPrimary(hud()->Focused()));
  EXPECT_FALSE(WidgetKit::IsPrimary(Node("btn_play")->GetComponent<plat::Button>()));
  Touch(plat::PointerEvent::MouseId, "btn_continue");
  Lift(plat::PointerEvent::MouseId, "btn_continue");
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(game->LevelNumber(), 3);
}

TEST_F(HudTest, BriefingCardTexts) {
  LevelDef def;
  def.Number = 1;
  def.Name = "台面早餐";
  def.Description = "先吃饱。";
  def.TargetFood = 80;
  def.TimeLimit = 60;
  def.Foods = {std::make_shared<FoodSpec>(FoodSpec{"a", FoodType::Tofu, {}, {81, 76}, 30}),
               std::make_shared<FoodSpec>(FoodSpec{"b", FoodType::Chili, {}, {67, 93}, 25})};
  hud()->ShowBriefing(def);
  hud()->SetStatus(GameStatus::Briefing);
  // The paper lists the level's foods with their points, between the description and the rule.
  EXPECT_EQ(ShownTexts(Find(Node("Briefing"), "Card")),
            (std::vector<std::string>{"第 1 关   ·   60 秒   ·   目标 80 分", "台面早餐", "先吃饱。", "+30", "+25",
                                      "吃够 80 分，右下角才会裂开出口；超时视为失败。", "出发！"}));
  def.TimeLimit = 62.5f;  // halves go to the even neighbour
  def.Foods.pop_back();
  hud()->ShowBriefing(def);
  const std::vector<std::string> again = ShownTexts(Find(Node("Briefing"), "Card"));
  ASSERT_EQ(again.size(), 6u);
  EXPECT_EQ(again[0], "第 1 关   ·   62 秒   ·   目标 80 分");
  EXPECT_EQ(again[3], "+30");  // a food fewer, no picture left over from the last night
}

TEST_F(HudTest, HowToViewAndItsWaysBack) {
  Touch(plat::PointerEvent::MouseId, "btn_how_to");
  Lift(plat::PointerEvent::MouseId, "btn_how_to");
  ASSERT_TRUE(hud()->BriefingIsHowTo());
  EXPECT_TRUE(Shown(Node("Briefing")));
  EXPECT_FALSE(Shown(Node("StartScreen")));
  EXPECT_EQ(game->Status(), GameStatus::Start);
  // A numbered list: each number its own label, hanging left of its line's text.
  EXPECT_EQ(ShownTexts(Find(Node("Briefing"), "Card")),
            (std::vector<std::string>{"厨房简报", "玩法说明", "1.", "开局整张台面都是食材和遮挡物，随便挑。", "2.",
                                      "60 秒内吃满目标分数，右下角才会裂出出口，钻进去就算成功。", "3.",
                                      "亨利会一边巡逻一边把食材收走，隔一会儿就少一两样。", "4.",
                                      "别进入他的视锥，躲到碗、调料碟、菜板或锅后面。", "5.",
                                      "空格 / J = 闪现（冷却 4 秒）。E / K = 幽灵诱饵（冷却 10 秒）。", "6.",
                                      "被拍中，或 60 秒到点还没吃够，这次抢劫就结束了。", "返回", "教学"}));
  // Every line's text starts at the same x, whatever its number's width.
  Frames(1);
  float left = -1;
  for (plat::Node* step : FindAll(Find(Node("Briefing"), "Card"), "step")) {
    if (!Shown(step)) continue;
    const float x = step->Child(1)->GetComponent<plat::RectTransform>()->ScreenRect().x;
    if (left < 0) left = x;
    EXPECT_FLOAT_EQ(x, left);
  }
  EXPECT_GT(left, 0);
  EXPECT_EQ(Text("btn_go"), "返回");
  Frames(1);                                     // as drawn
  Touch(plat::PointerEvent::MouseId, "btn_go");  // its button leads back
  Lift(plat::PointerEvent::MouseId, "btn_go");
  EXPECT_FALSE(hud()->BriefingIsHowTo());
  EXPECT_TRUE(Shown(Node("StartScreen")));
  EXPECT_FALSE(Shown(Node("Briefing")));
  EXPECT_EQ(game->Status(), GameStatus::Start);

  hud()->ShowHowTo();
  Tap(Key::Escape);  // and so does Escape
  EXPECT_TRUE(Shown(Node("StartScreen")));
  EXPECT_FALSE(Shown(Node("Briefing")));

  hud()->ShowHowTo();
  hud()->SetStatus(GameStatus::Start);
  EXPECT_TRUE(Shown(Node("StartScreen")));
  EXPECT_FALSE(Shown(Node("Briefing")));
  game->StartLevel(1);
  EXPECT_EQ(Text("btn_go"), "出发！");
}

TEST_F(HudTest, StarsAndResultTexts) {
  const std::pair<int, const char*> cases[] = {{-1, "☆ ☆ ☆"}, {0, "☆ ☆ ☆"}, {1, "★ ☆ ☆"},
                                               {2, "★ ★ ☆"},  {3, "★ ★ ★"}, {7, "★ ★ ★"}};
  for (auto [stars, text] : cases) EXPECT_EQ(ResultCard::StarString(stars), text) << stars;
  hud()->ShowResults(2, 1450);
  hud()->ShowVictoryScore(4321);
  hud()->SetBestScore(987);
  plat::Node* complete = Find(Node("LevelComplete"), "Card");
  plat::Node* victory = Find(Node("Victory"), "Card");
  auto text = [](plat::Node* card, size_t i) { return CardLabel(card, i)->Text(); };
  EXPECT_EQ(text(complete, 1), "★ ★ ☆");
  EXPECT_EQ(text(complete, 2), "得分 +1450");
  EXPECT_EQ(text(victory, 1), "★ ★ ☆");
  EXPECT_EQ(text(victory, 2), "总分  4321");
  EXPECT_EQ(hud()->BestText(), "最高分  987");
}

TEST_F(HudTest, TopBarFormats) {
  struct Timer {
    float left;
    const char* text;
    bool warn;
  };
  for (Timer t : {Timer{65, "01:05", false}, Timer{59.2f, "01:00", false}, Timer{9.99f, "00:10", true},
                  Timer{0.4f, "00:01", true}, Timer{-3, "00:00", true}}) {
    Update(0, 80, t.left, 0, 0, false);
    EXPECT_EQ(Text("TimerChip"), t.text);
    EXPECT_EQ(LabelOf("TimerChip")->color, t.warn ? (Color{1, 0.45f, 0.4f, 1}) : (Color{0.52f, 0.93f, 0.75f, 1}));
  }
  EXPECT_EQ(Text("LevelChip"), "第 2 关  灶台晚餐");
  EXPECT_EQ(Text("ScoreBox"), "1234");  // by the coin

  struct Feast {
    float progress, quota;
    bool unlocked;
    const char* text;
    float share;  // of the bar's inside, which is 2 units in from each end
  };
  const float inside = Node("feast_bg")->GetComponent<plat::RectTransform>()->sizeDelta.x - 4;
  for (Feast f : {Feast{40, 80, false, "饱食 50%", 0.5f}, Feast{100, 0, false, "饱食 10000%", 1},
                  Feast{120, 80, false, "饱食 150%", 1}, Feast{120, 80, true, "可以逃跑！", 1}}) {
    Update(f.progress, f.quota, 30, 0, 0, f.unlocked);
    EXPECT_EQ(Text("feast_bg"), f.text);
    EXPECT_FLOAT_EQ(Node("feast_fill")->GetComponent<plat::RectTransform>()->sizeDelta.x, inside * f.share);
    EXPECT_EQ(Shown(Node("Hint")), f.unlocked);
  }

  struct Skill {
    float dash, decoy;
    const char *dashText, *ghostText, *dashCount, *ghostCount;
  };
  // The last moments of a cooldown read 0.1, never 0.0.
  for (Skill s : {Skill{0.5f, 0.25f, "闪现 2.0 秒", "幽灵 2.5 秒", "2.0", "2.5"},
                  Skill{0.004f, 0.001f, "闪现 0.1 秒", "幽灵 0.1 秒", "0.1", "0.1"},
                  Skill{0, 0, "闪现 [空格]", "幽灵 [E]", "", ""}}) {
    Update(0, 80, 30, s.dash, s.decoy, false);
    EXPECT_EQ(Text("DashBadge"), s.dashText);
    EXPECT_EQ(Text("GhostBadge"), s.ghostText);
    EXPECT_EQ(Text("skill_dash"), s.dashCount);
    EXPECT_EQ(Text("skill_ghost"), s.ghostCount);
    EXPECT_FLOAT_EQ(Find(Node("skill_dash"), "pie")->GetComponent<plat::Image>()->fillAmount, s.dash);
    // The bar's rings fill back up as the cooldowns run out.
    EXPECT_FLOAT_EQ(Find(Node("DashBadge"), "ring_fill")->GetComponent<plat::Image>()->fillAmount, 1 - s.dash);
    EXPECT_FLOAT_EQ(Find(Node("GhostBadge"), "ring_fill")->GetComponent<plat::Image>()->fillAmount, 1 - s.decoy);
  }
}

// Filling up, the feast bar flashes for a moment and then stands gold; reduced motion skips the
// flash. Not yet full, it never flashes.
TEST_F(HudTest, FeastBarFlashesOnceFull) {
  auto colours = [&](bool full) {
    std::vector<Color> seen;
    Update(full ? 80 : 40, 80, 30, 0, 0, full);
    for (int i = 0; i < 24; ++i) {  // 0.8 s
      Frames(2);
      Update(full ? 80 : 40, 80, 30, 0, 0, full);
      seen.push_back(Node("feast_fill")->GetComponent<plat::Image>()->color);
    }
    Update(0, 80, 30, 0, 0, false);  // empty again: the next fill flashes anew
    return seen;
  };
  auto spread = [](const std::vector<Color>& seen) {
    float lo = 1, hi = 0;
    for (const Color& c : seen) lo = std::min(lo, c.b), hi = std::max(hi, c.b);
    return hi - lo;
  };
  EXPECT_GT(spread(colours(true)), 0.4f);
  EXPECT_FLOAT_EQ(spread(colours(false)), 0);
  Settings::Current().reducedMotion = true;
  const std::vector<Color> still = colours(true);
  Settings::Current().reducedMotion = false;
  EXPECT_FLOAT_EQ(spread(still), 0);
  EXPECT_GT(still.front().b, 0.2f);  // and gold, not the filling orange
  EXPECT_LT(still.front().b, 0.4f);
}

// A ready skill button pulses its glow and rim together, one sine at 5 rad/s of unscaled time; a
// cooling one dims its face, glow and rim and shows the dark wedge and the seconds left.
TEST_F(HudTest, SkillButtonsPulseWhenReadyAndDimWhileCooling) {
  struct Row {
    const char* id;
    Color tint;
    float dash, decoy, ratio;
    const char* count;
  };
  const Row rows[] = {
      {"skill_dash", {0.16f, 0.66f, 0.98f, 1}, 0, 0, 0, ""},
      {"skill_ghost", {0.98f, 0.75f, 0.16f, 1}, 0, 0, 0, ""},
      {"skill_dash", {0.16f, 0.66f, 0.98f, 1}, 0.25f, 0, 0.25f, "1.0"},
      {"skill_ghost", {0.98f, 0.75f, 0.16f, 1}, 0, 0.5f, 0.5f, "5.0"},
  };
  const float dt = plat::Time::UnscaledDeltaTime();
  ASSERT_GT(dt, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.id) + " " + std::to_string(r.ratio));
    auto image = [&](const char* part) { return Find(Node(r.id), part)->GetComponent<plat::Image>(); };
    Update(0, 80, 30, r.dash, r.decoy, false);
    const bool ready = r.ratio == 0;
    const Color glow = image("glow")->color, rim = image("rim")->color;
    EXPECT_EQ(glow.WithAlpha(1), r.tint);
    EXPECT_EQ(rim.WithAlpha(1), r.tint);
    const float k = ready ? 0.42f : 0.16f;
    EXPECT_EQ(image("face")->color, (Color{r.tint.r * k, r.tint.g * k, r.tint.b * k, 0.95f}));
    EXPECT_FLOAT_EQ(image("pie")->fillAmount, r.ratio);
    EXPECT_EQ(image("pie")->color, (Color{0, 0, 0, ready ? 0.0f : 0.6f}));
    EXPECT_EQ(Text(r.id), r.count);
    EXPECT_EQ(LabelOf(r.id)->color, (Color{1, 1, 1, ready ? 0.0f : 0.95f}));
    if (!ready) {
      EXPECT_FLOAT_EQ(glow.a, 0.04f);
      EXPECT_FLOAT_EQ(rim.a, 0.22f);
      continue;
    }
    // Glow 0.14 + 0.16 p and rim 0.55 + 0.35 p share the pulse p = 0.5 + 0.5 sin(5 phase).
    const float p = (glow.a - 0.14f) / 0.16f;
    EXPECT_GE(p, -1e-5f);
    EXPECT_LE(p, 1 + 1e-5f);
    EXPECT_NEAR((rim.a - 0.55f) / 0.35f, p, 1e-4);
    // The next update moves the phase on by the frame's unscaled time.
    Update(0, 80, 30, r.dash, r.decoy, false);
    const float next = (image("glow")->color.a - 0.14f) / 0.16f;
    const float b = std::asin(std::clamp(2 * p - 1, -1.0f, 1.0f));
    const float miss = std::min(std::fabs(next - (0.5f + 0.5f * std::sin(b + 5 * dt))),
                                std::fabs(next - (0.5f + 0.5f * std::sin(plat::Pi - b + 5 * dt))));
    EXPECT_LT(miss, 1e-3f) << "pulse " << p << " then " << next;
  }
}

TEST_F(HudTest, ToastLastsItsTimeAndANewOneRestartsIt) {
  game->SetInvulnerable(true);
  StartPlaying();
  hud()->ShowToast("亨利收走了一样食材！");
  Frames(8, 0.25f);  // 2 s
  hud()->ShowToast("亨利收走了两样食材！");
  Frames(8, 0.25f);
  EXPECT_TRUE(Shown(Node("Toast")));
  EXPECT_EQ(hud()->ToastText(), "亨利收走了两样食材！");
  Frames(4, 0.25f);
  EXPECT_FALSE(Shown(Node("Toast")));
}

class HudTouchTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Hud::ForceTouch = true;
    game->SetInvulnerable(true);
    StartPlaying();
    Frames(1);
    ASSERT_TRUE(hud()->TouchControlsVisible());
  }
  void TearDown() override {
    Hud::ForceTouch = false;
    HudTest::TearDown();
  }
  // The centre of the pad key showing this glyph.
  Vec2 Pad(const char* glyph) const {
    plat::Node* touch = Node("PadDock");
    for (size_t i = 0; i < touch->ChildCount(); ++i) {
      plat::Node* inner = touch->Child(i)->FindChild("pad_inner");
      if (inner && inner->FindChild("label")->GetComponent<plat::Label>()->Text() == glyph)
        return inner->GetComponent<plat::RectTransform>()->ScreenRect().Center();
    }
    ADD_FAILURE() << "no pad " << glyph;
    return {};
  }
  Vec2 Axis() {
    Frames(1);
    return hud()->MoveAxis();
  }
};

TEST_F(HudTouchTest, PadKeysSumAndReleaseWhenLeftOrHidden) {
  Events()->PointerDown(1, Pad("◀"));
  Events()->PointerDown(2, Pad("▲"));
  EXPECT_EQ(Axis(), (Vec2{-1, 1}));
  Events()->PointerDown(3, Pad("▶"));
  EXPECT_EQ(Axis(), (Vec2{0, 1}));
  Events()->PointerMove(2, {640, 300});  // the finger slides off the up key
  EXPECT_EQ(Axis(), (Vec2{0, 0}));
  Events()->PointerMove(2, Pad("▲"));  // and back on: no new press
  EXPECT_EQ(Axis(), (Vec2{0, 0}));
  game->TogglePause();  // hiding the controls releases what is held
  game->TogglePause();
  EXPECT_EQ(Axis(), (Vec2{0, 0}));
  Events()->PointerUp(1, Pad("◀"));
  Events()->PointerUp(3, Pad("▶"));
  Events()->PointerDown(4, Pad("▼"));
  EXPECT_EQ(Axis(), (Vec2{0, -1}));
}

// A touch screen names no keys: every text a player can see in each state, the how-to and the turn
// card included, says what to touch; the same states on a keyboard still name the keys.
TEST_F(HudTouchTest, TouchScreensNameNoKeys) {
  auto seen = [&] {
    std::string all;
    std::vector<plat::Node*> stack{Canvas()};
    while (!stack.empty()) {
      plat::Node* n = stack.back();
      stack.pop_back();
      if (!n->ActiveSelf()) continue;
      if (auto* l = n->GetComponent<plat::Label>()) all += l->Text() + "\n";
      for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
    }
    return all;
  };
  const char* keyWords[] = {"空格", "[E]", "WASD", "J ", "电脑"};
  for (bool touch : {true, false}) {
    Hud::ForceTouch = touch;
    std::string texts;
    for (GameStatus st : {GameStatus::Start, GameStatus::Playing, GameStatus::Paused}) {
      hud()->SetStatus(st);
      Update(10, 80, 30, 0, 0, false);  // both skills ready
      texts += seen();
    }
    hud()->SetStatus(GameStatus::Start);
    hud()->ShowHowTo();
    texts += seen();
    hud()->FitScreen(ScreenMetrics{390, 844, 3, 460, true}, game->Cam()->viewport);  // upright: the turn card
    texts += seen();
    hud()->FitScreen(ScreenMetrics{1280, 720, 1, 0, false}, game->Cam()->viewport);
    for (const char* word : keyWords) EXPECT_EQ(texts.find(word) != std::string::npos, !touch) << word;
    if (touch) {
      EXPECT_NE(texts.find("就绪"), std::string::npos);
    }
  }
}

// A dash waits for nobody: the tap counts as the finger lands, once, whatever the finger does next.
TEST_F(HudTouchTest, SkillTapFiresAsTheFingerLands) {
  plat::Node* root = Node("skill_dash");
  Vec2 at = Centre("skill_dash");
  Mark();
  Events()->PointerDown(5, at);
  EXPECT_FLOAT_EQ(root->LocalScale().x, 0.9f);
  EXPECT_EQ(SinceMark(), (std::vector<std::string>{"confirm"}));
  const Vec2 pressedAt = Centre("skill_dash");  // it shrinks about its centre
  EXPECT_NEAR(pressedAt.x, at.x, 0.5f);
  EXPECT_NEAR(pressedAt.y, at.y, 0.5f);
  Frames(1);
  EXPECT_TRUE(hud()->DashPressed());  // exactly the next frame, the finger still down
  Frames(1);
  EXPECT_FALSE(hud()->DashPressed());
  Events()->PointerUp(5, at);
  EXPECT_FLOAT_EQ(root->LocalScale().x, 1.0f);
  Frames(1);
  EXPECT_FALSE(hud()->DashPressed());  // the lift is no second tap

  Events()->PointerDown(5, at);
  Events()->PointerMove(5, {640, 300});  // dragged off: it still fired once, and lets go
  EXPECT_FLOAT_EQ(root->LocalScale().x, 1.0f);
  Events()->PointerUp(5, {640, 300});
  Frames(1);
  EXPECT_TRUE(hud()->DashPressed());
  EXPECT_FALSE(hud()->DecoyPressed());
}

TEST_F(HudTest, EveryKitButtonClicksWithTheConfirmSound) {
  std::vector<plat::Button*> buttons;
  std::vector<plat::Node*> stack{Canvas()};
  while (!stack.empty()) {
    plat::Node* n = stack.back();
    stack.pop_back();
    if (n->Name().rfind("btn_", 0) == 0) buttons.push_back(n->GetComponent<plat::Button>());
    for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
  }
  // menu, start x5 (continue hidden), briefing x2 (go, the how-to's tutorial), pause x7, level complete
  // x2, victory x2, game over x2, the level select's back (its rows and the settings card's are built
  // when they open)
  EXPECT_EQ(buttons.size(), 22u);
  for (plat::Button* b : buttons) {
    SCOPED_TRACE(b->GetNode()->Name());
    for (size_t i = 0; i < Canvas()->ChildCount(); ++i) Canvas()->Child(i)->SetActive(true);
    Mark();
    b->Click();
    ASSERT_FALSE(SinceMark().empty());
    EXPECT_EQ(SinceMark().front(), "confirm");
    Frames(1);
  }
}

TEST_F(HudTest, MuteGlyphsToggleSilently) {
  game->SetInvulnerable(true);
  StartPlaying();
  Frames(1);
  plat::Label* music = LabelOf("MuteMusic");
  EXPECT_EQ(music->color, GameConfig::TextAmber);
  Mark();
  Touch(plat::PointerEvent::MouseId, "MuteMusic");
  Lift(plat::PointerEvent::MouseId, "MuteMusic");
  EXPECT_TRUE(Sfx::Instance->MusicMuted());
  EXPECT_EQ(music->color, (Color{0.5f, 0.45f, 0.42f, 1}));
  EXPECT_TRUE(SinceMark().empty());
  Touch(plat::PointerEvent::MouseId, "MuteSfx");
  Lift(plat::PointerEvent::MouseId, "MuteSfx");
  EXPECT_TRUE(Sfx::Instance->SfxMuted());
  EXPECT_EQ(LabelOf("MuteSfx")->color, (Color{0.5f, 0.45f, 0.42f, 1}));
}

class HudMutedTest : public HudTest {
  void BeforeGame() override { plat::Prefs::SetInt("sh_music", 1); }
};

TEST_F(HudMutedTest, RestoredMuteShowsFromTheFirstFrame) {
  EXPECT_EQ(LabelOf("MuteMusic")->color, (Color{0.5f, 0.45f, 0.42f, 1}));
  EXPECT_EQ(LabelOf("MuteSfx")->color, GameConfig::TextAmber);
  EXPECT_EQ(Text("btn_music"), "音乐：关");
  EXPECT_EQ(Text("btn_sfx"), "音效：开");
}

TEST_F(HudTest, KeyboardAndGamepadMoveTheFocusOnMenus) {
  EXPECT_EQ(Focused(), "btn_play");
  EXPECT_TRUE(Shown(Node("FocusRing")));
  Tap(Key::Down);
  EXPECT_EQ(Focused(), "btn_select");
  Tap(Key::Down);
  EXPECT_EQ(Focused(), "btn_how_to");
  Tap(Key::Up);
  Tap(Key::Up);
  EXPECT_EQ(Focused(), "btn_play");
  Tap(Key::Down);
  Tap(Key::Down);
  Mark();
  Tap(Key::Enter);
  EXPECT_TRUE(hud()->BriefingIsHowTo());
  EXPECT_EQ(SinceMark(), (std::vector<std::string>{"confirm"}));
  EXPECT_EQ(Focused(), "btn_go");
  Tap(Key::Up);  // the teaching night's button, up in the card's corner
  EXPECT_EQ(Focused(), "btn_tutorial");
  Tap(Key::Down);
  EXPECT_EQ(Focused(), "btn_go");
  Tap(Key::Enter);
  EXPECT_TRUE(Shown(Node("StartScreen")));
  EXPECT_EQ(Focused(), "btn_play");

  plat::Input::InjectGamepad(true);
  plat::Input::InjectStick({0, -0.9f});
  Frames(3);  // one push is one step
  EXPECT_EQ(Focused(), "btn_select");
  plat::Input::InjectStick({0, 0});
  Frames(1);
  plat::Input::InjectButton(plat::PadButton::DpadUp, true);
  Frames(1);
  plat::Input::InjectButton(plat::PadButton::DpadUp, false);
  EXPECT_EQ(Focused(), "btn_play");
  plat::Input::InjectButton(plat::PadButton::South, true);
  Frames(1);
  plat::Input::InjectButton(plat::PadButton::South, false);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  EXPECT_EQ(Focused(), "<none>");  // the briefing's confirm key is the controller's
  EXPECT_FALSE(Shown(Node("FocusRing")));
  Frames(2);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);  // that press did not also skip the briefing
}

TEST_F(HudTest, PauseMenuFocusResumesWithoutADoubleToggle) {
  PauseInPlay();
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_EQ(Focused(), "btn_resume");
  Tap(Key::Down);
  EXPECT_EQ(Focused(), "btn_restart");
  Tap(Key::Right);  // nothing to the right of the restart button
  EXPECT_EQ(Focused(), "btn_restart");
  Tap(Key::Up);
  Tap(Key::Enter);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
  Frames(2);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
}

// Every result card takes the focus on its own way on; arrows, Tab, Shift+Tab and the d-pad move
// it, and Enter, Space and the gamepad's south button press it once the card's guard has passed.
TEST_F(HudTest, ResultCardsAreFinishedWithKeysOrGamepad) {
  enum class Card { Complete, Victory, Over };
  enum class Move { None, Down, Up, Tab, ShiftTab, DpadDown };
  enum class Press { Enter, Space, South };
  struct Row {
    Card card;
    const char* first;
    Move move;
    const char* moved;
    Press press;
    GameStatus after;
    int level;  // shown after the press
  };
  const Row rows[] = {
      {Card::Complete, "btn_next", Move::None, "btn_next", Press::Enter, GameStatus::Briefing, 2},
      {Card::Complete, "btn_next", Move::Down, "btn_menu", Press::Space, GameStatus::Start, 1},
      {Card::Complete, "btn_next", Move::Tab, "btn_menu", Press::South, GameStatus::Start, 1},
      {Card::Victory, "btn_again", Move::None, "btn_again", Press::Enter, GameStatus::Briefing, 1},
      {Card::Victory, "btn_again", Move::Down, "btn_menu", Press::Enter, GameStatus::Start, 3},
      {Card::Victory, "btn_again", Move::Tab, "btn_menu", Press::South, GameStatus::Start, 3},
      {Card::Over, "btn_retry", Move::None, "btn_retry", Press::Space, GameStatus::Briefing, 2},
      {Card::Over, "btn_retry", Move::DpadDown, "btn_menu", Press::Enter, GameStatus::Start, 2},
      {Card::Over, "btn_retry", Move::ShiftTab, "btn_menu", Press::Enter, GameStatus::Start, 2},
  };
  plat::Input::InjectGamepad(true);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.first) + " -> " + r.moved);
    game->SetInvulnerable(false);
    if (r.card == Card::Over) {
      StartPlaying(2);
      game->DebugTimeout();
    } else {
      StartPlaying(r.card == Card::Victory ? 3 : 1);
      game->SetFoodEaten(500);
      game->Player->Pos = GameConfig::ExitPos;
      game->TickGame(0, {});
      game->TickGame(0, {});
      Frames(int(PlayPresenter::EscapeHold * 60) + 2);  // the roach goes into the crack first
    }
    const GameStatus card = r.card == Card::Complete  ? GameStatus::LevelComplete
                            : r.card == Card::Victory ? GameStatus::Victory
                                                      : GameStatus::GameOver;
    ASSERT_EQ(game->Status(), card);
    EXPECT_EQ(Focused(), r.first);
    EXPECT_TRUE(Shown(Node("FocusRing")));
    switch (r.move) {
      case Move::None: break;
      case Move::Down: Tap(Key::Down); break;
      case Move::Up: Tap(Key::Up); break;
      case Move::Tab: Tap(Key::Tab); break;
      case Move::ShiftTab:
        plat::Input::InjectKey(Key::LeftShift, true);
        Tap(Key::Tab);
        plat::Input::InjectKey(Key::LeftShift, false);
        break;
      case Move::DpadDown:
        plat::Input::InjectButton(plat::PadButton::DpadDown, true);
        Frames(1);
        plat::Input::InjectButton(plat::PadButton::DpadDown, false);
        break;
    }
    EXPECT_EQ(Focused(), r.moved);
    auto press = [&] {
      if (r.press == Press::South) {
        plat::Input::InjectButton(plat::PadButton::South, true);
        Frames(1);
        plat::Input::InjectButton(plat::PadButton::South, false);
      } else {
        Tap(r.press == Press::Enter ? Key::Enter : Key::Space);
      }
    };
    press();  // a dash key still held from play does not leave the card at once
    EXPECT_EQ(game->Status(), card);
    Frames(40);
    Mark();
    press();
    EXPECT_EQ(game->Status(), r.after);
    EXPECT_EQ(game->LevelNumber(), r.level);
    EXPECT_EQ(SinceMark(), (std::vector<std::string>{"confirm"}));  // a key press is a click
    Frames(2);
    EXPECT_EQ(game->Status(), r.after);  // and only one
    if (r.after == GameStatus::Start) {  // won before, so the menu offers to continue, and focuses that
      EXPECT_EQ(Focused(), "btn_continue");
    }
    game->GoToMenu();
  }
  plat::Input::InjectGamepad(false);
}

TEST_F(HudTest, TabWalksTheButtonsInTheirOrderWhereverTheySit) {
  PauseInPlay();
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  // Wherever a layout puts them, Tab keeps the card's order.
  Node("btn_restart")->GetComponent<plat::RectTransform>()->anchoredPosition = {110, -340};
  const char* order[] = {"btn_resume",     "btn_restart", "btn_main_menu", "btn_settings",
                         "btn_fullscreen", "btn_music",   "btn_sfx",       "btn_resume"};
  for (const char* name : order) {
    EXPECT_EQ(Focused(), name);
    Tap(Key::Tab);
  }
  plat::Input::InjectKey(Key::RightShift, true);
  Tap(Key::Tab);
  Tap(Key::Tab);
  plat::Input::InjectKey(Key::RightShift, false);
  EXPECT_EQ(Focused(), "btn_sfx");
  plat::Input::InjectKey(Key::LeftAlt, true);  // Alt+Tab is the desktop's
  Tap(Key::Tab);
  plat::Input::InjectKey(Key::LeftAlt, false);
  EXPECT_EQ(Focused(), "btn_sfx");
  Tap(Key::Space);
  EXPECT_TRUE(Sfx::Instance->SfxMuted());
  EXPECT_EQ(game->Status(), GameStatus::Paused);
}

TEST_F(HudTest, SoundButtonsSayTheirStateAndTheBarGlyphsWorkWhilePaused) {
  EXPECT_EQ(Text("MuteMusic"), "♪\n<size=9>音乐</size>");
  EXPECT_EQ(Text("MuteSfx"), "◎\n<size=9>音效</size>");
  PauseInPlay();
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_EQ(Text("btn_music"), "音乐：开");
  EXPECT_EQ(Text("btn_sfx"), "音效：开");
  // The bar's glyphs lie over the pause panel's dim: a click there reaches them.
  Touch(plat::PointerEvent::MouseId, "MuteMusic");
  Lift(plat::PointerEvent::MouseId, "MuteMusic");
  EXPECT_TRUE(Sfx::Instance->MusicMuted());
  EXPECT_EQ(Text("btn_music"), "音乐：关");
  EXPECT_EQ(LabelOf("MuteMusic")->color, (Color{0.5f, 0.45f, 0.42f, 1}));
  Touch(plat::PointerEvent::MouseId, "btn_sfx");
  Lift(plat::PointerEvent::MouseId, "btn_sfx");
  EXPECT_TRUE(Sfx::Instance->SfxMuted());
  EXPECT_EQ(Text("btn_sfx"), "音效：关");
  EXPECT_EQ(LabelOf("MuteSfx")->color, (Color{0.5f, 0.45f, 0.42f, 1}));
  Touch(plat::PointerEvent::MouseId, "MuteSfx");
  Lift(plat::PointerEvent::MouseId, "MuteSfx");
  EXPECT_FALSE(Sfx::Instance->SfxMuted());
  EXPECT_EQ(Text("btn_sfx"), "音效：开");
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  // Back in play and on the briefing the bar sits under the panels again, as built.
  Tap(Key::Escape);
  ASSERT_EQ(game->Status(), GameStatus::Playing);
  game->RestartLevel();
  Touch(plat::PointerEvent::MouseId, "MuteMusic");
  Lift(plat::PointerEvent::MouseId, "MuteMusic");
  EXPECT_TRUE(Sfx::Instance->MusicMuted());  // the briefing's dim took the click
}

// The covers stay over the roach for the chef's sake; the player still sees where it is.
TEST_F(HudTest, RoachUnderTheWokShowsItsOutlineAboveTheCover) {
  StartPlaying(1);
  game->SetSweepTimer(1000);
  PlayerRoach* roach = game->Player;
  CoverItem* wok = game->CoverById("c_wok");
  ASSERT_NE(wok, nullptr);
  game->Chef->Pos = {260, 380};  // his face and cone well away from the wok
  roach->Pos = wok->Pos();
  roach->Angle = 0;
  mf_test::Frame with = mf_test::GrabFrame(*app, 0);
  ASSERT_TRUE(with.ok);
  EXPECT_TRUE(roach->Outline()->Enabled());
  roach->GetNode()->SetActive(false);
  mf_test::Frame without = mf_test::GrabFrame(*app, 0);
  ASSERT_TRUE(without.ok);
  roach->GetNode()->SetActive(true);

  // Inside the body's box (clear of the hiding ring) the outline changes the wok's pixels.
  const int cx = int(wok->Pos().x), cy = 720 - int(wok->Pos().y);
  int changed = 0;
  for (int y = cy - 12; y <= cy + 12; ++y)
    for (int x = cx - 20; x <= cx + 20; ++x) changed += with.Diff(without, x, y) > 60;
  EXPECT_GT(changed, 60);

  // Out in the open nothing is drawn over the roach but its rim below it.
  roach->Pos = {400, 340};
  mf_test::GrabFrame(*app, 0);
  EXPECT_FALSE(roach->Outline()->Enabled());
}

TEST_F(HudTest, StartCardAndTitleAreDrawn) {
  mf_test::Frame f = mf_test::GrabFrame(*app);
  ASSERT_TRUE(f.ok);
  plat::Node* card = Find(Node("StartScreen"), "Card");
  plat::Node* logo = Find(card, "logo");
  ASSERT_NE(logo, nullptr);
  plat::Rect title = logo->GetComponent<plat::RectTransform>()->ScreenRect();
  int inTitleColour = 0;
  for (int y = int(title.y); y < int(title.y + title.h); ++y)
    for (int x = int(title.x); x < int(title.x + title.w); ++x) inTitleColour += f.Near(x, y, 255, 214, 71, 12);
  EXPECT_GT(inTitleColour, 800);  // the gold faces of five bold characters, not a white stand-in
  // Just inside the card's left edge, below the title: the board's opaque brown wood.
  plat::Rect c = card->GetComponent<plat::RectTransform>()->ScreenRect();
  const plat::Rgba8 wood = f.At(int(c.x + 14), int(c.y + 150));
  EXPECT_TRUE(wood.r > wood.g && wood.g > wood.b && wood.r > 60 && wood.r < 130)
      << int(wood.r) << "," << int(wood.g) << "," << int(wood.b);
}

}  // namespace

namespace {
// Dark text on a light button or bar: painted in its ground's own colour, the label must vanish.
// Any dark pixel left would be an edge drawn round the strokes.
class DarkLabelTest : public HudTest {};

TEST_F(DarkLabelTest, LeavesNoDarkEdgeOnItsGround) {
  struct Row {
    GameStatus status;
    const char* ground;
    const char* labelOf;
  };
  const Row rows[] = {
      {GameStatus::Start, "btn_play", "btn_play"},
      {GameStatus::GameOver, "btn_retry", "btn_retry"},
      {GameStatus::Playing, "feast_fill", "feast_bg"},  // 可以逃跑！ over the full feast bar
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ground);
    hud()->SetStatus(r.status);
    Update(80, 80, 30, 0, 0, true);
    Frames(20);  // the card has faded in
    plat::Label* label = LabelOf(r.labelOf);
    ASSERT_NE(label, nullptr);
    const Color own = label->color;
    plat::Rect g = Node(r.ground)->GetComponent<plat::RectTransform>()->ScreenRect();
    const int x0 = int(g.x) + 8, y0 = int(g.y) + 6, x1 = int(g.x + g.w) - 8, y1 = int(g.y + g.h) - 8;

    label->color.a = 0;
    mf_test::Frame ground = mf_test::GrabFrame(*app);
    label->color = own;
    mf_test::Frame drawn = mf_test::GrabFrame(*app);
    ASSERT_TRUE(ground.ok && drawn.ok);
    int strokes = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) strokes += drawn.Diff(ground, x, y) > 40;
    EXPECT_GT(strokes, 50);  // the text itself is there

    // In its ground's colour the strokes all but vanish (the ground is shaded, so not quite); an
    // edge drawn round them would still stand out, far darker than the ground under it.
    const plat::Rgba8 mid = ground.At(int(g.x + g.w / 2), int(g.y + g.h / 2));
    label->color = Color{mid.r / 255.0f, mid.g / 255.0f, mid.b / 255.0f, own.a};
    mf_test::Frame bare = mf_test::GrabFrame(*app);
    label->color = own;
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const plat::Rgba8 &a = ground.At(x, y), &b = bare.At(x, y);
        dark += (a.r - b.r) + (a.g - b.g) + (a.b - b.b) > 90;
      }
    EXPECT_EQ(dark, 0);
  }
}
}  // namespace

namespace {
// Each card as the game reaches it, drawn: the ring round the orange button, the one Enter presses.
class CardLookTest : public HudTest {
 protected:
  enum class Card { Start, HowTo, Pause, Complete, Victory, Over };
  void Reach(Card card) {
    switch (card) {
      case Card::Start: break;
      case Card::HowTo: hud()->ShowHowTo(); break;
      case Card::Pause: PauseInPlay(); break;
      case Card::Over:
        StartPlaying(2);
        game->DebugTimeout();
        break;
      case Card::Complete:
      case Card::Victory:
        StartPlaying(card == Card::Victory ? 3 : 1);
        game->SetFoodEaten(500);
        game->Player->Pos = GameConfig::ExitPos;
        game->TickGame(0, {});
        game->TickGame(0, {});
        Frames(int(PlayPresenter::EscapeHold * 60));  // the roach goes into the crack first
        break;
    }
    Frames(40);  // faded in, bounced, stars popped
  }
  // True when the ring's cream shows just outside the button's left edge, at mid-height (the side
  // no other button sits close to).
  static bool RingAround(const mf_test::Frame& f, plat::Button* b) {
    const plat::Rect r = b->GetNode()->GetComponent<plat::RectTransform>()->ScreenRect();
    const int y = int(r.y + r.h / 2);
    for (int x = int(r.x) - 9; x < int(r.x); ++x)
      if (x >= 0 && f.Near(x, y, 255, 243, 196, 30)) return true;
    return false;
  }
  // The orange face, sampled left of the label at mid-height.
  static bool OrangeFace(const mf_test::Frame& f, plat::Button* b) {
    const plat::Rect r = b->GetNode()->GetComponent<plat::RectTransform>()->ScreenRect();
    const plat::Rgba8 p = f.At(int(r.x + 0.06f * r.w), int(r.y + 0.4f * r.h));
    return p.r > 190 && p.g > 100 && p.g < 200 && p.b < 100;
  }
};

TEST_F(CardLookTest, TheFocusRingIsDrawnOnTheOrangeButtonOfEachCard) {
  struct Row {
    Card card;
    const char* focused;
  };
  for (Row r : {Row{Card::Start, "btn_play"}, Row{Card::HowTo, "btn_go"}, Row{Card::Pause, "btn_resume"},
                Row{Card::Complete, "btn_next"}, Row{Card::Victory, "btn_again"}, Row{Card::Over, "btn_retry"}}) {
    SCOPED_TRACE(r.focused);
    game->GoToMenu();
    Frames(2);
    Reach(r.card);
    ASSERT_NE(hud()->Focused(), nullptr);
    EXPECT_EQ(Focused(), r.focused);
    mf_test::Frame f = mf_test::GrabFrame(*app);
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(WidgetKit::IsPrimary(hud()->Focused()));
    EXPECT_TRUE(OrangeFace(f, hud()->Focused()));
    EXPECT_TRUE(RingAround(f, hud()->Focused()));
    // The card's only orange button is that one, and no ring is drawn round the others.
    for (plat::Node* panel : {Node("StartScreen"), Node("Briefing"), Node("PauseMenu"), Node("LevelComplete"),
                              Node("Victory"), Node("GameOver")}) {
      if (!Shown(panel)) continue;
      std::vector<plat::Button*> buttons;
      std::vector<plat::Node*> stack{panel};
      while (!stack.empty()) {
        plat::Node* n = stack.back();
        stack.pop_back();
        if (!n->ActiveSelf()) continue;
        if (auto* b = n->GetComponent<plat::Button>()) buttons.push_back(b);
        for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
      }
      EXPECT_FALSE(buttons.empty());
      for (plat::Button* b : buttons) {
        if (b == hud()->Focused()) continue;
        SCOPED_TRACE(b->GetNode()->Name());
        EXPECT_FALSE(WidgetKit::IsPrimary(b));
        EXPECT_FALSE(OrangeFace(f, b));
        EXPECT_FALSE(RingAround(f, b));
      }
    }
  }
}

// The last night's card has a moment of its own: rays turn behind it and confetti falls, all
// under the card; with reduced motion the rays stand and there is no confetti. The level-clear
// card has neither.
TEST_F(CardLookTest, TheFinaleTurnsItsRaysAndDropsConfetti) {
  EXPECT_EQ(Find(Node("LevelComplete"), "rays"), nullptr);
  Reach(Card::Victory);
  plat::Node* panel = Node("Victory");
  plat::Node* rays = Find(panel, "rays");
  ASSERT_NE(rays, nullptr);
  EXPECT_LT(rays->SiblingIndex(), Find(panel, "Card")->SiblingIndex());
  EXPECT_TRUE(hud()->Animating());
  const float turned = rays->LocalRotation();
  plat::Node* bit = Find(panel, "confetti");
  const Vec2 at = bit->GetComponent<plat::RectTransform>()->anchoredPosition;
  Frames(10);
  EXPECT_NE(rays->LocalRotation(), turned);
  EXPECT_NE(bit->GetComponent<plat::RectTransform>()->anchoredPosition.y, at.y);
  EXPECT_TRUE(Shown(bit));

  Settings::Current().reducedMotion = true;
  Frames(2);
  const float still = rays->LocalRotation();
  Frames(10);
  Settings::Current().reducedMotion = false;
  EXPECT_EQ(rays->LocalRotation(), still);
  EXPECT_FALSE(Shown(bit));
}

// A title is centred by its ink: "过关！" carries the ！'s space on its right, which centring by
// advance would push the whole word left of the stars under it.
TEST_F(CardLookTest, TitlesAreCentredByTheirInk) {
  struct Row {
    Card card;
    const char* panel;
    const char* title;
  };
  for (Row r : {Row{Card::Complete, "LevelComplete", "过关！"}, Row{Card::Victory, "Victory", "厨房已被攻陷！"},
                Row{Card::Over, "GameOver", "时间到！"}, Row{Card::Pause, "PauseMenu", "已暂停"}}) {
    SCOPED_TRACE(r.title);
    game->GoToMenu();
    Frames(2);
    Reach(r.card);
    plat::Node* card = Find(Node(r.panel), "Card");
    plat::Label* title = nullptr;
    for (size_t i = 0; !title && CardLabel(card, i); ++i)
      if (CardLabel(card, i)->Text() == r.title) title = CardLabel(card, i);
    ASSERT_NE(title, nullptr);
    const plat::Rect box = title->GetNode()->GetComponent<plat::RectTransform>()->ScreenRect();
    const plat::Rect c = card->GetComponent<plat::RectTransform>()->ScreenRect();
    const Color own = title->color;
    mf_test::Frame with = mf_test::GrabFrame(*app);
    title->color.a = 0;
    mf_test::Frame without = mf_test::GrabFrame(*app);
    title->color = own;
    int left = with.w, right = -1;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
      for (int x = int(box.x); x < int(box.x + box.w); ++x)
        if (with.Diff(without, x, y) > 60) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GT(right, left);
    EXPECT_NEAR((left + right + 1) / 2.0f, c.x + c.w / 2, 2.0f) << left << ".." << right;
  }
}
}  // namespace

namespace {
// A result card fades and grows in, then its earned stars pop one by one with a chime and the
// score counts up to what was won; by a second in everything stands at its final look.
TEST_F(HudTest, ResultCardComesInAndCountsUp) {
  hud()->ShowResults(2, 1450);
  Mark();
  hud()->SetStatus(GameStatus::LevelComplete);
  plat::Node* panel = Node("LevelComplete");
  auto* group = panel->GetComponent<plat::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(Text("LevelComplete"), "过关！");
  plat::Node* card = Find(panel, "Card");
  const float first = card->LocalScale().x;
  Frames(9);  // 0.15 s
  EXPECT_GT(group->alpha, 0.5f);
  EXPECT_LT(group->alpha, 1);
  EXPECT_TRUE(SinceMark().empty());
  Frames(9);
  const float past = card->LocalScale().x;
  Frames(36);  // 0.75 s: counting, the stars popped
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(SinceMark(), (std::vector<std::string>{"coin", "coin"}));
  plat::Label* score = CardLabel(Find(panel, "Card"), 2);
  EXPECT_NE(score->Text(), "得分 +0");
  EXPECT_NE(score->Text(), "得分 +1450");
  Frames(20);
  EXPECT_EQ(score->Text(), "得分 +1450");
  EXPECT_FALSE(hud()->Animating());
  // It bounced in: from small, past its size, back to rest.
  const float rest = card->LocalScale().x;
  EXPECT_LT(first, rest * 0.7f);
  EXPECT_GT(past, rest * 1.02f);
}
}  // namespace

namespace {
// The interface on its own: no controller, only the narrow interface the menus call.
struct FakeGame : MenuActions {
  std::vector<std::string> calls;
  int unlocked = 1, best = 0;
  void StartNewGame() override { calls.push_back("StartNewGame"); }
  void ContinueFromSave() override { calls.push_back("ContinueFromSave"); }
  void BeginPlay() override { calls.push_back("BeginPlay"); }
  void NextLevel() override { calls.push_back("NextLevel"); }
  void RestartLevel() override { calls.push_back("RestartLevel"); }
  void GoToMenu() override { calls.push_back("GoToMenu"); }
  void TogglePause() override { calls.push_back("TogglePause"); }
  void ChangeSettings(const Settings& next) override {
    calls.push_back("ChangeSettings");
    Settings::Current() = next;
  }
  void ChooseLanguage(Lang lang) override {
    calls.push_back("ChooseLanguage");
    Text::SetLanguage(lang);
  }
  void ToggleFullscreen() override { calls.push_back("ToggleFullscreen"); }
  void StartTutorial() override { calls.push_back("StartTutorial"); }
  int StoredUnlockedLevel() const override { return unlocked; }
  int StoredBestScore() const override { return best; }
  std::vector<NightInfo> Nights() const override { return {}; }
  bool PlayNight(const std::string& key) override { return calls.push_back("PlayNight " + key), true; }
  bool WatchReplay(const std::string& key) override { return calls.push_back("WatchReplay " + key), true; }
  bool DailyOffered() const override { return false; }
  void StartDaily() override { calls.push_back("StartDaily"); }
  void WatchAgain() override { calls.push_back("WatchAgain"); }
  void BackToSelect() override { calls.push_back("BackToSelect"); }
};

class HudAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &mf_test::SharedApp();
    app->ResetScene();  // a fresh run
    app->SetWindowSize(1280, 720);
    mf_test::FreshPrefs();
  }
  void TearDown() override { app->ResetScene(); }
  Hud* Make() {
    Hud* hud = app->GetScene().AddRoot(std::make_unique<plat::Node>("UI"))->AddComponent<Hud>();
    hud->Build(&fake);
    hud->SetStatus(GameStatus::Start);
    app->Frame(1.0f / 60);
    return hud;
  }
  plat::App* app = nullptr;
  FakeGame fake;
};

TEST_F(HudAloneTest, EveryMenuButtonAsksTheGameForItsStep) {
  fake.unlocked = 3;  // the continue button shows
  Hud* hud = Make();
  struct Row {
    GameStatus status;
    const char* panel;
    const char* button;
    const char* call;
  };
  const Row rows[] = {
      {GameStatus::Start, "StartScreen", "btn_play", "StartNewGame"},
      {GameStatus::Start, "StartScreen", "btn_continue", "ContinueFromSave"},
      {GameStatus::Briefing, "Briefing", "btn_go", "BeginPlay"},
      {GameStatus::Playing, "TopBar", "btn_菜单", "TogglePause"},
      {GameStatus::Paused, "PauseMenu", "btn_resume", "TogglePause"},
      {GameStatus::Paused, "PauseMenu", "btn_restart", "RestartLevel"},
      {GameStatus::Paused, "PauseMenu", "btn_main_menu", "GoToMenu"},
      {GameStatus::LevelComplete, "LevelComplete", "btn_next", "NextLevel"},
      {GameStatus::LevelComplete, "LevelComplete", "btn_menu", "GoToMenu"},
      {GameStatus::Victory, "Victory", "btn_again", "StartNewGame"},
      {GameStatus::Victory, "Victory", "btn_menu", "GoToMenu"},
      {GameStatus::GameOver, "GameOver", "btn_retry", "RestartLevel"},
      {GameStatus::GameOver, "GameOver", "btn_menu", "GoToMenu"},
  };
  plat::Node* canvas = hud->GetCanvas()->GetNode();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.panel) + " " + r.button);
    hud->SetStatus(r.status);
    plat::Node* button = Find(Find(canvas, r.panel), r.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy());
    fake.calls.clear();
    button->GetComponent<plat::Button>()->Click();
    EXPECT_EQ(fake.calls, std::vector<std::string>{r.call});
  }
  // The how-to view's button leads back to the start screen without asking the game anything.
  hud->SetStatus(GameStatus::Start);
  hud->ShowHowTo();
  fake.calls.clear();
  Find(canvas, "btn_go")->GetComponent<plat::Button>()->Click();
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_FALSE(hud->BriefingIsHowTo());
  EXPECT_TRUE(Find(canvas, "StartScreen")->ActiveSelf());
  // Its side button starts the teaching night; a level's briefing has no such button.
  hud->ShowHowTo();
  plat::Node* tutorial = Find(canvas, "btn_tutorial");
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->ActiveInHierarchy());
  tutorial->GetComponent<plat::Button>()->Click();
  EXPECT_EQ(fake.calls, std::vector<std::string>{"StartTutorial"});
  hud->ShowBriefing(*Levels::Get(1));
  hud->SetStatus(GameStatus::Briefing);
  EXPECT_FALSE(tutorial->ActiveInHierarchy());
}

// Shown once there is any progress, naming the stored level, with the lines below moved up into
// its place when it is missing.
TEST_F(HudAloneTest, ContinueButtonFollowsTheStoredProgress) {
  struct Case {
    int unlocked, best;
    const char* label;  // nullptr: none shown
  };
  const Case cases[] = {{1, 0, nullptr}, {1, 40, "继续  第 1 关"}, {3, 0, "继续  第 3 关"}};
  Hud* hud = Make();
  plat::Node* start = Find(hud->GetCanvas()->GetNode(), "StartScreen");
  plat::Node* card = Find(start, "Card");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + ", best " + std::to_string(c.best));
    fake.unlocked = c.unlocked;
    fake.best = c.best;
    hud->SetStatus(GameStatus::Start);
    plat::Node* shown = Find(card, "btn_continue");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ActiveSelf(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(WidgetKit::TextOf(WidgetKit::LabelOn(shown->GetComponent<plat::Button>())), c.label);
    }
    EXPECT_EQ(hud->Focused(), shown->ActiveSelf() ? shown->GetComponent<plat::Button>()
                                                  : Find(card, "btn_play")->GetComponent<plat::Button>());
    EXPECT_FLOAT_EQ(card->GetComponent<plat::RectTransform>()->sizeDelta.y, c.label ? 526 : 470);
  }
}

// The title is the lettering of the card's language, with the chef's eyes peeking over its end
// and inside the card whatever the title's width; a card built without the picture types it.
TEST_F(HudAloneTest, StartTitleIsTheLanguagesLetteringWithTheEyesAtItsEnd) {
  struct Case {
    Lang lang;
    bool pictures;
    const char* picture;  // nullptr: the typed title
    const char* title;
  };
  const Case cases[] = {{Lang::Zh, true, "logo_zh", "暗夜觅食记"},
                        {Lang::En, true, "logo_en", "Midnight Forage"},
                        {Lang::En, false, nullptr, "Midnight Forage"}};
  // An install without pictures, as the resources' root for the cases that want it; the real
  // one comes back however the test ends.
  struct Roots {
    std::filesystem::path assets = plat::Resources::Root();
    std::filesystem::path bare = std::filesystem::temp_directory_path() / ("mf-no-art-" + std::to_string(getpid()));
    Roots() { std::filesystem::create_directories(bare / "Art"); }
    ~Roots() {
      plat::Resources::SetRoot(assets);
      std::filesystem::remove_all(bare);
    }
  } roots;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + std::string(c.pictures ? "" : ", no pictures"));
    app->ResetScene();  // a fresh run: nothing cached from the last case
    plat::Resources::SetRoot(c.pictures ? roots.assets : roots.bare);
    Text::SetLanguage(c.lang);
    plat::LogCapture log;
    Hud* hud = Make();
    EXPECT_EQ(log.Count("Missing texture: logo_"), c.picture ? 0 : 1);
    plat::Node* card = Find(Find(hud->GetCanvas()->GetNode(), "StartScreen"), "Card");
    plat::Node* logo = Find(card, "logo");
    std::vector<std::string> typed;
    for (size_t i = 0; CardLabel(card, i); ++i)
      if (CardLabel(card, i)->Text() == c.title) typed.push_back(c.title);
    ASSERT_EQ(logo != nullptr, c.picture != nullptr);
    EXPECT_EQ(typed.size(), c.picture ? 0u : 2u);  // the typed title is a face over its side
    auto rect = [](plat::Node* n) { return n->GetComponent<plat::RectTransform>()->ScreenRect(); };
    const std::vector<plat::Node*> eyes = FindAll(card, "eye");
    ASSERT_EQ(eyes.size(), 2u);
    const plat::Rect left = rect(eyes[0]), right = rect(eyes[1]), box = rect(card);
    EXPECT_LT(right.x + right.w, box.x + box.w);
    if (!logo) continue;
    EXPECT_EQ(logo->GetComponent<plat::Image>()->sprite->name, c.picture);
    const plat::Rect t = rect(logo);
    EXPECT_NEAR(left.x, t.x + t.w, left.w / 2);
    EXPECT_LT(left.y, t.y + t.h / 2);  // over the title's upper half
  }
}

// The focus takes one step a frame from a FocusMove, whatever device it came from.
TEST_F(HudAloneTest, MenuFocusStepsOnAFocusMove) {
  plat::Node* canvasNode = app->GetScene().AddRoot(std::make_unique<plat::Node>("Canvas"));
  canvasNode->AddComponent<plat::RectTransform>();
  canvasNode->AddComponent<plat::Canvas>();
  WidgetKit kit(plat::UiFont(GameConfig::UiFont()));
  plat::Node* panel = kit.Panel(canvasNode, "Menu", {0, 0, 0, 0.5f});
  int pressed = 0;
  // A B
  // C D
  auto button = [&](const char* text, float x, float y) {
    return kit.MakeButton(panel, {.text = text, .rect = {x, y, 100, 40}, .onClick = [&] { ++pressed; }});
  };
  plat::Button *a = button("A", 100, 100), *b = button("B", 300, 100), *c = button("C", 100, 200),
               *d = button("D", 300, 200);
  MenuFocus focus;
  focus.Build(kit, canvasNode);
  app->Frame(1.0f / 60);
  struct Row {
    plat::Button* from;
    FocusMove move;
    plat::Button* to;
  };
  const Row rows[] = {
      {a, FocusMove::Right, b}, {a, FocusMove::Down, c},     {d, FocusMove::Up, b},
      {d, FocusMove::Left, c},  {a, FocusMove::Up, a},       {a, FocusMove::Left, a},  // nothing that way
      {a, FocusMove::Next, b},  {a, FocusMove::Previous, d}, {d, FocusMove::Next, a},  // round the ends
      {b, FocusMove::None, b},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from->GetNode()->Name() + " step " + std::to_string(int(r.move)));
    focus.Start(panel, r.from);
    EXPECT_TRUE(focus.StartedThisFrame());
    focus.Step(r.move);
    EXPECT_EQ(focus.Focused(), r.to);
    EXPECT_EQ(Find(canvasNode, "FocusRing")->Parent(), r.to->GetNode());  // drawn over the button
  }
  focus.Start(panel, c);
  EXPECT_TRUE(focus.Press());
  EXPECT_EQ(pressed, 1);
  focus.Start(panel, nullptr);  // a screen without buttons to focus
  EXPECT_FALSE(focus.Press());
  EXPECT_FALSE(Find(canvasNode, "FocusRing")->ActiveSelf());
  EXPECT_EQ(pressed, 1);
}
}  // namespace
