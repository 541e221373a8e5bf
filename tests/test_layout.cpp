// The interface on screens of every shape: where each piece docks, what may not overlap, the
// smallest text, the card that asks to turn an upright screen, and a shaken camera's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/levels.h"
#include "data/settings.h"
#include "data/text.h"
#include "platform/camera.h"
#include "platform/prefs.h"
#include "platform/render/readback.h"
#include "platform/text/font_library.h"
#include "platform/ui/ui.h"
#include "support/frame_grab.h"
#include "support/game_fixture.h"
#include "ui/hud.h"

namespace {

using plat::Key;
using plat::Rect;

using mf_test::Find;

template <typename F>
void EachActive(plat::Node* n, const F& f) {
  if (!n->ActiveSelf()) return;
  f(n);
  for (size_t i = 0; i < n->ChildCount(); ++i) EachActive(n->Child(i), f);
}

bool Inside(Rect in, Rect outer, float slack = 0.5f) {
  return in.x >= outer.x - slack && in.y >= outer.y - slack && in.x + in.w <= outer.x + outer.w + slack &&
         in.y + in.h <= outer.y + outer.h + slack;
}

bool Overlap(Rect a, Rect b) {
  return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

std::string Str(Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
         std::to_string(r.h) + ")";
}

struct Shape {
  const char* name;
  int w, h;         // output pixels
  float ratio = 1;  // output pixels per logical unit; 1 runs the real window at this size
  float dpi = 0;    // 0: the display does not say
  bool mobile = false;
};

class LayoutTest : public mf_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Hud::ForceTouch = true;
    game->SetInvulnerable(true);
  }
  void TearDown() override {
    Hud::ForceTouch = false;
    GameTest::TearDown();
  }
  Hud* hud() const { return Hud::Instance; }
  plat::Canvas* canvas() const { return hud()->GetCanvas(); }
  plat::Node* Node(std::string_view name) const { return Find(canvas()->GetNode(), name); }
  Rect Box(std::string_view name) const { return Node(name)->GetComponent<plat::RectTransform>()->ScreenRect(); }
  std::string TurnNote() const {
    plat::Node* card = Find(Node("TurnDevice"), "Card");
    return card->Child(card->ChildCount() - 1)->GetComponent<plat::Label>()->Text();
  }

  // Fits the interface to the shape: a real window where the density is the desktop's own,
  // otherwise the metrics a high-density screen would report, laid out at its output size.
  void Fit(const Shape& s) {
    if (s.ratio == 1 && s.dpi == 0 && !s.mobile) {
      app->SetWindowSize(s.w, s.h);
      Frames(1);
      ASSERT_EQ(app->OutputWidth(), s.w);
      ASSERT_EQ(app->OutputHeight(), s.h);
    } else {
      app->SetWindowSize(int(s.w / s.ratio), int(s.h / s.ratio));
      Frames(1);
      hud()->FitScreen(ScreenMetrics{s.w, s.h, s.ratio, s.dpi, s.mobile}, game->PlayView());
    }
  }
  void Show(GameStatus status, const Shape& s) {
    hud()->SetStatus(status);
    // A won level's card bounces in from small: its texts are judged once it stands.
    if (status == GameStatus::LevelComplete || status == GameStatus::Victory) {
      Frames(40);
      Fit(s);  // the frames fitted the interface to the test window again
    }
    canvas()->Refresh(s.w, s.h);
  }
  // The style a label lays its text out in on the canvas now.
  plat::TextStyle StyleOf(const plat::Label* label) {
    plat::TextStyle style;
    style.font = label->GetFont() ? label->GetFont() : plat::UiFonts().Builtin();
    style.size = label->FontSize();
    style.bold = label->Bold();
    style.scale = canvas()->Scale() * label->ToCanvas().UniformScale();
    style.minPixels = canvas()->MinTextPixels();
    return style;
  }
  // Every label on screen (under root) is at least the smallest text, and those of the top bar fit
  // their boxes.
  void ExpectReadable(const Shape& s, plat::Node* root = nullptr) {
    const int floor = int(std::lround(ScreenFit::MinTextLogical * s.ratio));
    plat::Node* bar = Node("TopBar");
    EachActive(root ? root : canvas()->GetNode(), [&](plat::Node* n) {
      auto* label = n->GetComponent<plat::Label>();
      if (!label || label->Text().empty()) return;
      EXPECT_GE(label->ScreenPixelSize(), floor) << label->Text();
      bool inBar = false;
      for (plat::Node* p = n; p; p = p->Parent()) inBar = inBar || p == bar;
      if (!inBar) return;
      plat::TextStyle style = StyleOf(label);
      Rect box = n->GetComponent<plat::RectTransform>()->ScreenRect();
      plat::Vec2 text = plat::MeasureText(label->Text(), style);
      EXPECT_LE(text.x, box.w + 1) << label->Text() << " is wider than its chip";
      EXPECT_LE(text.y, box.h + 1) << label->Text() << " is taller than its chip";
    });
  }
};

TEST_F(LayoutTest, EveryShapeDocksEachPieceInsideTheWindow) {
  const Shape shapes[] = {
      {"16:9", 1280, 720},
      {"19.5:9 phone", 844, 390},
      {"a small phone's 500 x 320", 500, 320},
      {"21:9", 2560, 1080},
      {"4:3", 1024, 768},
      {"16:10", 1440, 900},
      {"the minimum size", ScreenFit::MinWindowW, ScreenFit::MinWindowH},
      {"square-ish, still plays", 900, 1000},
      {"2x output", 2560, 1440, 2},
      {"19.5:9 phone at 3x, 460 dpi", 2532, 1170, 3, 460, true},
      {"upright 9:16", 720, 1280},
      {"upright phone at 3x", 1170, 2532, 3, 460, true},
  };
  StartPlaying();
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Fit(s);
    // The widest texts the bar shows: both skills cooling, a five-digit score.
    hud()->UpdateHud(10, 130, 2, 9.5f, 99999, 1, 1, false, "灶台大乱斗", false);
    const Rect window{0, 0, float(s.w), float(s.h)};
    const bool upright = s.h > s.w * ScreenFit::UprightRatio;
    EXPECT_EQ(hud()->TurnCardShown(), upright);

    if (upright) {
      Show(hud()->ShownStatus(), s);
      Rect card = Find(Node("TurnDevice"), "Card")->GetComponent<plat::RectTransform>()->ScreenRect();
      EXPECT_TRUE(Inside(card, window)) << Str(card);
      EXPECT_NEAR(card.Center().x, s.w / 2.0f, 1);
      EXPECT_NEAR(card.Center().y, s.h / 2.0f, 1);
      ExpectReadable(s, Node("TurnDevice"));  // all else lies behind it
      continue;
    }

    Show(GameStatus::Playing, s);
    ASSERT_TRUE(hud()->TouchControlsVisible());
    const Rect bar = Box("TopBar"), pad = Box("PadDock"), skills = Box("SkillDock"), menu = Box("btn_菜单");
    const Rect pv = game->PlayView();
    const Rect view{pv.x * s.w, (1 - pv.y - pv.h) * s.h, pv.w * s.w, pv.h * s.h};
    for (Rect r : {bar, pad, skills, menu}) EXPECT_TRUE(Inside(r, window)) << Str(r);
    // The bar spans the playfield's width at the screen's real top, whatever shows above the
    // playfield; its chips sit inside it, apart.
    EXPECT_NEAR(bar.x, view.x, 1);
    EXPECT_NEAR(bar.w, view.w, 1);
    EXPECT_NEAR(bar.y, 0, 1);
    std::vector<Rect> chips;
    for (const char* chip : {"LevelChip", "TimerChip", "FeastBox", "DashBadge", "GhostBadge", "ScoreBox", "btn_菜单",
                             "MuteMusic", "MuteSfx"}) {
      Rect r = Box(chip);
      EXPECT_TRUE(Inside(r, bar)) << chip << " " << Str(r);
      for (Rect other : chips) EXPECT_FALSE(Overlap(r, other)) << chip;
      chips.push_back(r);
    }
    // The pad on the left and the skills on the right, at least a margin from the edges, as near
    // the bottom corners as they can sit without covering the exit or a bite (see
    // KeepsClearOfTheExitAndTheFood).
    const float m = hud()->Fit().TouchMargin;
    EXPECT_GT(m, 0);
    EXPECT_GE(pad.x, m - 1);
    EXPECT_LT(pad.x + pad.w / 2, s.w / 2.0f);
    EXPECT_GE(s.h - (pad.y + pad.h), m - 1);
    EXPECT_GE(s.w - (skills.x + skills.w), m - 1);
    EXPECT_GT(skills.x + skills.w / 2, s.w / 2.0f);
    EXPECT_GE(s.h - (skills.y + skills.h), m - 1);
    EXPECT_FALSE(Overlap(pad, bar));
    EXPECT_FALSE(Overlap(skills, bar));
    EXPECT_FALSE(Overlap(pad, skills));
    // A pad key is a thumb's size: 10 to 12 mm at the density the screen reports or is assumed to have.
    float dpi = s.dpi > 0 ? s.dpi : ScreenFit::DesktopDpi * s.ratio;
    float keyMm = pad.w / ScreenFit::PadUnits.x * ScreenFit::PadKeyUnits / (dpi / 25.4f);
    EXPECT_GE(keyMm, ScreenFit::KeyMinMm - 0.05f);
    EXPECT_LE(keyMm, ScreenFit::KeyMaxMm + 0.05f);
    ExpectReadable(s);

    // Every panel covers the window; its card is centred and inside it.
    for (auto [status, panel] : {std::pair{GameStatus::Start, "StartScreen"},
                                 {GameStatus::Briefing, "Briefing"},
                                 {GameStatus::Paused, "PauseMenu"},
                                 {GameStatus::LevelComplete, "LevelComplete"},
                                 {GameStatus::Victory, "Victory"},
                                 {GameStatus::GameOver, "GameOver"}}) {
      SCOPED_TRACE(panel);
      Show(status, s);
      Rect p = Box(panel), card = Find(Node(panel), "Card")->GetComponent<plat::RectTransform>()->ScreenRect();
      EXPECT_NEAR(p.x, 0, 0.5f);
      EXPECT_NEAR(p.y, 0, 0.5f);
      EXPECT_NEAR(p.w, s.w, 0.5f);
      EXPECT_NEAR(p.h, s.h, 0.5f);
      EXPECT_TRUE(Inside(card, window)) << Str(card);
      EXPECT_NEAR(card.Center().x, s.w / 2.0f, 1);
      EXPECT_NEAR(card.Center().y, s.h / 2.0f, 1);
      ExpectReadable(s);
    }
    hud()->SetStatus(GameStatus::Playing);
  }
}

// On a phone a thumb's buttons must leave the way out and every bite in sight, on each level, at
// each size and on either hand; where the playfield leaves bands at its sides they are the buttons'.
TEST_F(LayoutTest, KeepsClearOfTheExitAndTheFood) {
  const Shape shapes[] = {
      {"568x320", 568, 320, 1, 0, true},
      {"667x375", 667, 375, 1, 0, true},
      {"844x390 at 3x", 2532, 1170, 3, 460, true},
      {"tablet 4:3 at 2x", 2048, 1536, 2, 264, true},
  };
  for (int level = 1; level <= 3; ++level) {
    StartPlaying(level);
    for (const Shape& s : shapes) {
      for (TouchSize size : {TouchSize::Small, TouchSize::Medium, TouchSize::Large}) {
        for (bool left : {false, true}) {
          SCOPED_TRACE(std::string(s.name) + " level " + std::to_string(level) + " size " + std::to_string(int(size)) +
                       (left ? " left-handed" : ""));
          Settings next = Settings::Current();
          next.touchSize = size;
          next.leftHanded = left;
          game->ChangeSettings(next);
          Fit(s);
          Show(GameStatus::Playing, s);
          // Where the world's pieces show: the camera's view of the 1280 x 720 world, y down.
          const Rect pv = game->PlayView();  // normalised, y up
          const Rect view{pv.x * s.w, (1 - pv.y - pv.h) * s.h, pv.w * s.w, pv.h * s.h};
          auto onScreen = [&](plat::Vec2 centre, plat::Vec2 size) {
            const float kx = view.w / 1280, ky = view.h / 720;
            return Rect{view.x + (centre.x - size.x / 2) * kx, view.y + (720 - centre.y - size.y / 2) * ky, size.x * kx,
                        size.y * ky};
          };
          std::vector<std::pair<std::string, Rect>> keep{{"exit", onScreen(GameConfig::ExitPos, GameConfig::ExitSize)}};
          for (const auto& f : game->Def()->Foods) keep.emplace_back(f->Id, onScreen(f->Pos, f->Size));
          const Rect pad = Box("PadDock"), skills = Box("SkillDock"), bar = Box("TopBar");
          EXPECT_EQ(pad.x < skills.x, !left);
          // The pad's corners are open: its four keys are what covers.
          std::vector<Rect> keys;
          plat::Node* padDock = Node("PadDock");
          for (size_t i = 0; i < padDock->ChildCount(); ++i)
            keys.push_back(padDock->Child(i)->GetComponent<plat::RectTransform>()->ScreenRect());
          ASSERT_EQ(keys.size(), 4u);
          for (const auto& [name, r] : keep) {
            for (Rect key : keys) EXPECT_FALSE(Overlap(key, r)) << "the pad covers " << name;
            EXPECT_FALSE(Overlap(skills, r)) << "the skills cover " << name;
          }
          const Rect window{0, 0, float(s.w), float(s.h)};
          for (Rect r : {pad, skills}) {
            EXPECT_TRUE(Inside(r, window)) << Str(r);
            EXPECT_FALSE(Overlap(r, bar));
          }
        }
      }
    }
  }
}

TEST_F(LayoutTest, AnUprightScreenHoldsTheLevelBehindTheTurnCard) {
  StartPlaying();
  Frames(2);
  app->SetWindowSize(720, 1280);
  Frames(1);
  EXPECT_TRUE(hud()->TurnCardShown());
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_EQ(TurnNote(), "关卡已暂停，转回横屏后继续。");
  const float clock = game->TimeLeft();
  // Nothing behind the card answers: not the pause key, not the pause menu's focused button.
  for (Key k : {Key::Escape, Key::P, Key::Enter}) Tap(k);
  Frames(10);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_EQ(game->TimeLeft(), clock);

  // A briefing waits too, however long the card shows, and turned back it runs its full time.
  app->SetWindowSize(1280, 720);
  game->StartLevel(2);
  Frames(90);
  app->SetWindowSize(720, 1280);
  Frames(60);  // past the briefing's own 2.4 s
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  app->SetWindowSize(1280, 720);
  Frames(1);
  EXPECT_FALSE(hud()->TurnCardShown());
  Frames(120);
  EXPECT_EQ(game->Status(), GameStatus::Briefing);
  Frames(40);
  EXPECT_EQ(game->Status(), GameStatus::Playing);

  // Turned back from a pause, the pause menu waits for the player.
  app->SetWindowSize(720, 1280);
  Frames(1);
  app->SetWindowSize(1280, 720);
  Frames(1);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  Tap(Key::Escape);
  EXPECT_EQ(game->Status(), GameStatus::Playing);

  // On the menus no level waits: the card says only how to go on.
  game->GoToMenu();
  app->SetWindowSize(720, 1280);
  Frames(1);
  EXPECT_TRUE(hud()->TurnCardShown());
  EXPECT_EQ(TurnNote(), "转回横屏后继续。");
}

// Every screen in each language, at the shapes players have: no label's text runs outside its box,
// and no button's label outside the button.
class TextFitTest : public LayoutTest, public ::testing::WithParamInterface<Lang> {
 protected:
  void BeforeGame() override {
    Text::SetLanguage(GetParam());
    plat::Prefs::SetInt("sh_unlocked", 3);  // the start screen with its continue button
    plat::Prefs::SetInt("sh_best", 99999);
  }
  // Under root, the whole canvas when it is null. The top bar is left to ExpectReadable, which
  // sizes its chips by their widest samples.
  void ExpectTextsFit(const std::string& where, plat::Node* root = nullptr) {
    SCOPED_TRACE(where);
    plat::Node* bar = Node("TopBar");
    EachActive(root ? root : canvas()->GetNode(), [&](plat::Node* n) {
      auto* label = n->GetComponent<plat::Label>();
      if (!label || label->Text().empty()) return;
      for (plat::Node* p = n; p; p = p->Parent())
        if (p == bar) return;
      plat::TextStyle style = StyleOf(label);
      style.align = label->Alignment();
      // Laid out as the label lays itself out; what counts is where the glyphs land, since a line's
      // spacing may reach past a box that its letters fit.
      const Rect box = n->GetComponent<plat::RectTransform>()->ScreenRect();
      if (box.w <= 0 || box.h <= 0) return;  // a star not yet popped
      plat::TextLayout layout;
      plat::LayoutText(label->Text(), style, {box.w, box.h}, layout);
      Rect ink{0, 0, 0, 0};
      bool any = false;
      for (const plat::GlyphQuad& q : layout.Quads()) {
        const Rect r{float(q.x), float(q.y), float(q.w), float(q.h)};
        if (!any) ink = r;
        const float right = std::max(ink.x + ink.w, r.x + r.w), bottom = std::max(ink.y + ink.h, r.y + r.h);
        ink.x = std::min(ink.x, r.x), ink.y = std::min(ink.y, r.y);
        ink.w = right - ink.x, ink.h = bottom - ink.y;
        any = true;
      }
      EXPECT_TRUE(!any || Inside(ink, {0, 0, box.w, box.h}, 1))
          << label->Text() << ": its letters " << Str(ink) << " run outside its box " << Str(box);
      if (plat::Node* parent = n->Parent(); parent && parent->GetComponent<plat::Button>()) {
        const Rect button = parent->GetComponent<plat::RectTransform>()->ScreenRect();
        EXPECT_TRUE(Inside(box, button)) << label->Text() << " sits outside its button";
      }
    });
  }
};

TEST_P(TextFitTest, EveryScreenFitsItsTexts) {
  const Shape shapes[] = {{"16:9", 1920, 1080}, {"4:3", 1024, 768}, {"21:9", 2560, 1080}, {"19.5:9 phone", 844, 390}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    Fit(s);
    game->GoToMenu();
    Show(GameStatus::Start, s);
    ExpectTextsFit("start");
    hud()->ShowHowTo();
    Show(GameStatus::Start, s);
    ExpectTextsFit("how to play");
    hud()->LeaveHowTo();
    // The longest names the lines can give the keys.
    Settings longest = Settings::Current();
    longest.keys.keys = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Backspace, Key::Space, Key::Escape};
    game->ChangeSettings(longest);
    Show(GameStatus::Start, s);
    ExpectTextsFit("start, keys rebound");
    hud()->ShowHowTo();
    Show(GameStatus::Start, s);
    ExpectTextsFit("how to play, keys rebound");
    hud()->LeaveHowTo();
    game->ChangeSettings(Settings{});
    for (int level = 1; level <= Levels::Count(); ++level) {
      StartPlaying(level);
      hud()->ShowBriefing(*Levels::Get(level));
      Show(GameStatus::Briefing, s);
      ExpectTextsFit("briefing " + std::to_string(level));
      // The widest top bar: both skills cooling, a five-digit score, this level's name.
      hud()->UpdateHud(10, 180, level, 9.5f, 99999, 1, 1, false, Levels::Get(level)->ShownName(), false);
      Node("Hint")->SetActive(true);
      for (const std::string& toast : {std::string(Text::Get("hud.swept_one")), Text::Format("hud.swept_many", {"12"}),
                                       std::string(Text::Get("hud.unsaved"))}) {
        hud()->ShowToast(toast);
        Show(GameStatus::Playing, s);
        ExpectTextsFit("play, toast " + toast);
      }
    }
    hud()->ShowBriefing(*Levels::Find("tutorial"));
    Show(GameStatus::Briefing, s);
    ExpectTextsFit("briefing, the teaching night");
    Show(GameStatus::Paused, s);
    ExpectTextsFit("pause");
    hud()->ShowResults(2, 99999);
    hud()->ShowVictoryScore(999999);
    // Each card with every way on it offers: a night, the daily kitchen, a watched replay.
    const CardSteps ways[] = {{CardStep::NextNight, CardStep::ToMenu},
                              {CardStep::PlayAgain, CardStep::ToSelect, "result.daily_line"},
                              {CardStep::YourTurn, CardStep::ToSelect, "result.replay_line"},
                              {CardStep::WatchAgain, CardStep::ToSelect, "result.replay_line"}};
    for (const CardSteps& way : ways) {
      for (GameStatus card : {GameStatus::LevelComplete, GameStatus::Victory}) {
        hud()->OfferSteps(card, way);
        Show(card, s);
        ExpectTextsFit(card == GameStatus::Victory ? "victory" : "level complete");
      }
    }
    hud()->OfferSteps(GameStatus::LevelComplete, ways[0]);
    hud()->OfferSteps(GameStatus::Victory, {CardStep::PlayAgain, CardStep::ToMenu});
    // Each way to lose, with its longest numbers.
    const std::string subs[] = {
        std::string(Text::Get("game_over.swat_sub")), Text::Format("game_over.timeout_short", {"120", "180"}),
        Text::Format("game_over.timeout_stuck", {"120"}), std::string(Text::Get("game_over.timeout_target"))};
    for (const std::string& sub : subs) {
      hud()->SetGameOver(Text::Get("game_over.timeout_title"), sub, Text::Get("game_over.timeout_hint"));
      Show(GameStatus::GameOver, s);
      ExpectTextsFit("game over: " + sub);
    }
    hud()->SetGameOver(Text::Get("game_over.swat_title"), subs[0], Text::Get("game_over.swat_hint"));
    Show(GameStatus::GameOver, s);
    ExpectTextsFit("swatted");
    hud()->OfferSteps(GameStatus::GameOver, ways[3]);
    Show(GameStatus::GameOver, s);
    ExpectTextsFit("a replay lost");
    hud()->OfferSteps(GameStatus::GameOver, {CardStep::PlayAgain, CardStep::ToMenu});
  }
  // The turn card shows on upright screens only.
  StartPlaying();
  Frames(1);
  for (const Shape& s : {Shape{"upright phone", 390, 844}, Shape{"upright 9:16", 720, 1280}}) {
    SCOPED_TRACE(s.name);
    Fit(s);
    ASSERT_TRUE(hud()->TurnCardShown());
    Show(hud()->ShownStatus(), s);
    ExpectTextsFit("turn the device", Node("TurnDevice"));  // all else lies behind it
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values(Lang::Zh, Lang::En),
                         [](const auto& info) { return info.param == Lang::Zh ? "Chinese" : "English"; });

TEST_F(LayoutTest, TheStrongestShakeShowsTheKitchenAtEveryEdge) {
  StartPlaying();
  canvas()->GetNode()->SetActive(false);  // the world alone
  plat::Node* cam = game->Cam()->GetNode();
  const plat::Vec3 base = cam->LocalPosition();
  const float reach = GameConfig::SwatShake * GameConfig::ShakeReach;
  for (plat::Vec2 d : {plat::Vec2{-1, -1}, plat::Vec2{1, -1}, plat::Vec2{-1, 1}, plat::Vec2{1, 1}}) {
    SCOPED_TRACE(std::to_string(d.x) + ", " + std::to_string(d.y));
    cam->SetLocalPosition({base.x + d.x * reach, base.y + d.y * reach, base.z});
    auto* g = plat::NewNode("grab")->AddComponent<mf_test::Grabber>();
    g->StartRoutine(g->Grab());
    Frames(1);
    ASSERT_TRUE(g->ok);
    // Black, or the counter's dim veil over black: anything this dark is not the kitchen.
    int black = 0, darkest = 255;
    auto dark = [&](int x, int y) {
      plat::Rgba8 p = g->At(x, y);
      int bright = std::max({p.r, p.g, p.b});
      darkest = std::min(darkest, bright);
      return bright < 24;
    };
    for (int x = 0; x < g->w; ++x)
      for (int y : {0, g->h - 1}) black += dark(x, y);
    for (int y = 0; y < g->h; ++y)
      for (int x : {0, g->w - 1}) black += dark(x, y);
    EXPECT_EQ(black, 0) << "darkest edge pixel " << darkest;
    g->GetNode()->Destroy();
  }
  cam->SetLocalPosition(base);
}

}  // namespace

// Outside the playfield a screen of another shape sees more of the kitchen, not bars: every pixel
// of the margins beyond the playfield's view is painted, in every band the shape has.
TEST_F(LayoutTest, OtherShapesSeeMoreKitchenNotBars) {
  struct Case {
    int w, h;
    bool bandsAtSides;
  };
  // No larger than the test's first window: a hidden window grown past it draws in its old corner.
  const Case cases[] = {{960, 720, false}, {900, 720, false}, {1280, 548, true}, {1280, 590, true}};
  StartPlaying();
  canvas()->GetNode()->SetActive(false);  // the world alone
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    app->SetWindowSize(c.w, c.h);
    Frames(1);
    mf_test::Frame f = mf_test::GrabFrame(*app);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.w, c.w);
    const Rect pv = game->PlayView();
    const int x0 = int(pv.x * float(c.w)), x1 = int((pv.x + pv.w) * float(c.w));
    const int y0 = int((1 - pv.y - pv.h) * float(c.h)), y1 = int((1 - pv.y) * float(c.h));
    ASSERT_GT(c.bandsAtSides ? x0 : y0, 20) << "the shape has no margin to test";
    int black = 0, margin = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
        const plat::Rgba8& p = f.At(x, y);
        ++margin;
        black += std::max({p.r, p.g, p.b}) < 24;
      }
    EXPECT_GT(margin, 0);
    EXPECT_EQ(black, 0) << "of " << margin << " margin pixels";
  }
}
