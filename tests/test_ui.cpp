// The interface module: canvas scaling, rect layout, pointer routing, button tints, drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "data/game_config.h"
#include "platform/render/readback.h"
#include "platform/text/font_library.h"
#include "platform/ui/ui.h"
#include "support/frame_grab.h"
#include "support/game_fixture.h"

namespace {

using mf_test::Grabber;

using plat::Color;
using plat::Rect;
using plat::Rgba8;
using plat::Vec2;

// Remembers every pointer event it is sent, as "name:kind".
class Recorder : public plat::Behaviour, public plat::PointerHandler {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  uint32_t bits =
      plat::PointerDownBit | plat::PointerUpBit | plat::PointerEnterBit | plat::PointerExitBit | plat::PointerClickBit;
  uint32_t HandledPointerEvents() const override { return bits; }
  void OnPointerDown(const plat::PointerEvent&) override { log->push_back(name + ":down"); }
  void OnPointerUp(const plat::PointerEvent&) override { log->push_back(name + ":up"); }
  void OnPointerEnter(const plat::PointerEvent&) override { log->push_back(name + ":enter"); }
  void OnPointerExit(const plat::PointerEvent&) override { log->push_back(name + ":exit"); }
  void OnPointerClick(const plat::PointerEvent&) override { log->push_back(name + ":click"); }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &mf_test::SharedApp();
    app->ResetScene();
    app->SetWindowSize(1280, 720);
    plat::Node* root = plat::NewNode("UI");
    root->AddComponent<plat::RectTransform>();
    canvas = root->AddComponent<plat::Canvas>();
    canvas->SetSortingOrder(100);
    root->AddComponent<plat::CanvasScaler>();
    root->AddComponent<plat::GraphicRaycaster>();
    events = plat::NewNode("EventSystem")->AddComponent<plat::EventSystem>();
  }
  void TearDown() override { app->ResetScene(); }

  // A top-left anchored element, like the game's layouts: x, y from the parent's top-left, y down.
  plat::RectTransform* Element(plat::Node* parent, const char* name, float x, float y, float w, float h) {
    auto* rt = parent->CreateChild(name)->AddComponent<plat::RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return rt;
  }
  plat::Image* Box(plat::RectTransform* rt, Color c, bool raycast = true) {
    auto* img = rt->GetNode()->AddComponent<plat::Image>();
    img->color = c;
    img->raycastTarget = raycast;
    return img;
  }
  Recorder* Record(plat::Node* n, const char* name) {
    auto* r = n->AddComponent<Recorder>();
    r->log = &log;
    r->name = name;
    return r;
  }
  static Vec2 Centre(const plat::RectTransform* rt) { return rt->ScreenRect().Center(); }
  Grabber* DrawAndGrab() {
    auto* g = plat::NewNode("grab")->AddComponent<Grabber>();
    g->StartRoutine(g->Grab());
    app->Frame(1.0f / 60);
    return g;
  }
  plat::Node* Root() const { return canvas->GetNode(); }

  plat::App* app = nullptr;
  plat::Canvas* canvas = nullptr;
  plat::EventSystem* events = nullptr;
  std::vector<std::string> log;
};

void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.w, want.w, 0.01f);
  EXPECT_NEAR(got.h, want.h, 0.01f);
}

bool Near(Rgba8 p, int r, int g, int b, int tol = 6) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

TEST_F(UiTest, CanvasScalesByTheBlendOfWidthAndHeight) {
  struct Case {
    int w, h;
    float scale;
  };
  for (Case c :
       {Case{1280, 720, 1.0f}, Case{2560, 1080, 1.7320508f}, Case{1024, 768, 0.9237604f}, Case{1920, 1080, 1.5f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    app->SetWindowSize(c.w, c.h);
    app->Frame(1.0f / 60);
    ASSERT_EQ(app->OutputWidth(), c.w);
    EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x, c.w / c.scale, 0.05f);
    EXPECT_NEAR(canvas->Size().y, c.h / c.scale, 0.05f);
  }
  // Kept on screen: the whole reference area fits, whatever the window's shape.
  canvas->GetNode()->GetComponent<plat::CanvasScaler>()->keepReferenceOnScreen = true;
  for (Case c : {Case{1280, 720, 1.0f}, Case{2560, 1080, 1.5f}, Case{1024, 768, 0.8f}, Case{1920, 1080, 1.5f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " kept");
    app->SetWindowSize(c.w, c.h);
    app->Frame(1.0f / 60);
    EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4f);
    EXPECT_GE(canvas->Size().x, 1280 - 0.05f);
    EXPECT_GE(canvas->Size().y, 720 - 0.05f);
  }
}

TEST_F(UiTest, RectTransformsLayOutInsideTheirParents) {
  app->SetWindowSize(1920, 1080);  // scale 1.5: every reference unit is 1.5 pixels
  auto* card = Root()->CreateChild("card")->AddComponent<plat::RectTransform>();
  card->sizeDelta = {400, 200};  // centred anchors and pivot
  auto* corner = Element(card->GetNode(), "corner", 10, 20, 50, 30);
  auto* fill = card->GetNode()->CreateChild("fill")->AddComponent<plat::RectTransform>();
  fill->Stretch();
  fill->SetOffsets({-5, -5}, {5, 5});
  auto* turned = Element(card->GetNode(), "turned", 0, 0, 40, 10);
  turned->pivot = {0.5f, 0.5f};
  turned->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  turned->anchoredPosition = {0, 0};
  turned->GetNode()->SetLocalRotation(90);
  auto* shrunk = Element(corner->GetNode(), "shrunk", 0, 0, 50, 30);
  shrunk->GetNode()->SetLocalScale({0.5f, 0.5f, 1});  // about its top-left pivot
  app->Frame(1.0f / 60);

  ExpectRect(card->ScreenRect(), {660, 390, 600, 300});
  ExpectRect(corner->ScreenRect(), {675, 420, 75, 45});
  ExpectRect(fill->ScreenRect(), {652.5f, 382.5f, 615, 315});
  ExpectRect(turned->ScreenRect(), {952.5f, 510, 15, 60});
  ExpectRect(shrunk->ScreenRect(), {675, 420, 37.5f, 22.5f});
}

TEST_F(UiTest, PointerEventsGoToTheTopmostTargetAndItsNearestHandler) {
  auto* button = Element(Root(), "button", 100, 100, 200, 100);
  Box(button, Color::White());
  Record(button->GetNode(), "button");
  auto* icon = Element(button->GetNode(), "icon", 10, 10, 40, 40);
  Box(icon, Color::White());  // catches, but has no handler: its ancestor takes the events
  auto* veil = Element(Root(), "veil", 250, 100, 200, 100);
  Box(veil, Color::Clear(), false);  // later and on top, but not a raycast target
  auto* wall = Element(Root(), "wall", 100, 160, 200, 40);
  Box(wall, Color::Clear());  // a later sibling that catches: the bottom strip of the button is covered
  app->Frame(1.0f / 60);
  Vec2 onIcon = Centre(icon), onVeil{270, 130}, onWall = Centre(wall), outside{600, 600};

  events->PointerDown(7, onIcon);
  events->PointerUp(7, onVeil);
  EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));

  log.clear();
  events->PointerDown(7, onVeil);
  events->PointerMove(7, outside);
  events->PointerUp(7, outside);  // the up still goes to the element pressed; no click away from it
  EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:exit", "button:up"}));

  log.clear();
  events->PointerDown(7, onWall);
  events->PointerUp(7, onWall);
  EXPECT_TRUE(log.empty());
}

TEST_F(UiTest, DownAndClickMayBeTakenByDifferentAncestors) {
  auto* outer = Element(Root(), "outer", 100, 100, 300, 300);
  Box(outer, Color::White());
  Record(outer->GetNode(), "outer")->bits = plat::PointerClickBit;
  auto* inner = Element(outer->GetNode(), "inner", 50, 50, 100, 100);
  Box(inner, Color::White());
  Record(inner->GetNode(), "inner")->bits = plat::PointerDownBit | plat::PointerUpBit;
  app->Frame(1.0f / 60);

  events->PointerDown(1, Centre(inner));
  events->PointerUp(1, Centre(inner));
  EXPECT_EQ(log, (std::vector<std::string>{"inner:down", "inner:up", "outer:click"}));
}

TEST_F(UiTest, HiddenHandlersGetNoLaterEvents) {
  auto* target = Element(Root(), "target", 100, 100, 200, 100);
  Box(target, Color::White());
  Record(target->GetNode(), "t");
  app->Frame(1.0f / 60);
  events->PointerDown(3, Centre(target));
  target->GetNode()->SetActive(false);
  app->Frame(1.0f / 60);
  target->GetNode()->SetActive(true);
  app->Frame(1.0f / 60);
  events->PointerUp(3, Centre(target));
  EXPECT_EQ(log, (std::vector<std::string>{"t:enter", "t:down"}));
}

TEST_F(UiTest, SdlMouseAndFingersAreSeparatePointers) {
  auto* left = Element(Root(), "left", 0, 0, 640, 720);
  Box(left, Color::White());
  Record(left->GetNode(), "L")->bits = plat::PointerDownBit | plat::PointerUpBit | plat::PointerClickBit;
  auto* right = Element(Root(), "right", 640, 0, 640, 720);
  Box(right, Color::White());
  Record(right->GetNode(), "R")->bits = plat::PointerDownBit | plat::PointerUpBit | plat::PointerClickBit;
  app->Frame(1.0f / 60);

  auto finger = [](Uint32 type, SDL_FingerID id, float x) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
  };
  auto mouse = [](Uint32 type, int x, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = 360;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 11, 0.25f);
  finger(SDL_FINGERDOWN, 12, 0.75f);
  mouse(SDL_MOUSEBUTTONDOWN, 900, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch: ignored
  app->Frame(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"L:down", "R:down"}));

  log.clear();
  finger(SDL_FINGERUP, 12, 0.75f);
  finger(SDL_FINGERUP, 11, 0.25f);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 0);
  mouse(SDL_MOUSEBUTTONUP, 100, 0);
  app->Frame(1.0f / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"R:up", "R:click", "L:up", "L:click", "L:down", "L:up", "L:click"}));
}

TEST_F(UiTest, ButtonTintsFadeBetweenStatesAndClicksRunListeners) {
  auto* rt = Element(Root(), "button", 100, 100, 200, 100);
  plat::Image* img = Box(rt, {0.5f, 0.5f, 0.5f, 1});
  auto* button = rt->GetNode()->AddComponent<plat::Button>();
  button->targetGraphic = img;
  button->colors.highlighted = {0.5f, 0.5f, 0.5f, 1};
  button->colors.pressed = {0.2f, 0.2f, 0.2f, 1};
  button->colors.fadeDuration = 0.1f;
  int clicks = 0;
  button->AddOnClick([&] { ++clicks; });
  app->Frame(1.0f / 60);

  events->PointerMove(plat::PointerEvent::MouseId, Centre(rt));
  app->Frame(0.05f);
  EXPECT_NEAR(img->tint.r, 0.75f, 0.02f);  // half way from normal to highlighted
  app->Frame(0.05f);
  EXPECT_NEAR(img->tint.r, 0.5f, 1e-4f);
  EXPECT_EQ(button->CurrentState(), plat::Button::State::Highlighted);

  events->PointerDown(plat::PointerEvent::MouseId, Centre(rt));
  app->Frame(0.2f);
  EXPECT_NEAR(img->tint.r, 0.2f, 1e-4f);
  events->PointerUp(plat::PointerEvent::MouseId, Centre(rt));
  EXPECT_EQ(clicks, 1);
  events->PointerMove(plat::PointerEvent::MouseId, {5, 5});
  app->Frame(0.2f);
  EXPECT_NEAR(img->tint.r, 1.0f, 1e-4f);
  EXPECT_EQ(img->DrawColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(UiTest, DrawsBoxesWedgesAndLabelsInTreeOrder) {
  auto* under = Element(Root(), "under", 100, 100, 200, 200);
  Box(under, {1, 0, 0, 1});
  auto* over = Element(Root(), "over", 200, 100, 200, 200);
  Box(over, {0, 0, 1, 1});  // later sibling: on top where they overlap
  auto* hidden = Element(over->GetNode(), "hidden", 0, 0, 200, 200);
  Box(hidden, {0, 1, 0, 1});
  hidden->GetNode()->SetActive(false);
  auto* pieRt = Element(Root(), "pie", 500, 100, 200, 200);
  plat::Image* pie = Box(pieRt, Color::White());
  pie->type = plat::ImageType::Filled;
  pie->fillOrigin = plat::FillOrigin::Top;
  pie->fillClockwise = false;
  pie->fillAmount = 0.25f;  // a quarter turn from the top towards the left
  // A font that cannot be found falls back to the built-in face, which still draws.
  plat::FontRequest nowhere;
  nowhere.resource = "Fonts/NoSuchFont";
  nowhere.systemNames = {"No Such Family"};
  nowhere.coverage = GameConfig::UiFont().coverage;  // fontconfig answers any name with some font
  plat::Font* fallback = plat::UiFonts().Resolve(nowhere);
  ASSERT_TRUE(fallback->IsBuiltin());
  auto* textRt = Element(Root(), "text", 800, 100, 300, 100);
  auto* label = textRt->GetNode()->AddComponent<plat::Label>();
  label->SetFont(fallback);
  label->SetFontSize(40);
  label->SetText("HELLO");
  label->color = {0, 1, 0, 1};

  Grabber* g = DrawAndGrab();
  ASSERT_TRUE(g->ok);
  EXPECT_TRUE(Near(g->At(150, 200), 255, 0, 0));
  EXPECT_TRUE(Near(g->At(250, 200), 0, 0, 255));
  EXPECT_TRUE(Near(g->At(350, 200), 0, 0, 255));
  EXPECT_TRUE(Near(g->At(550, 150), 255, 255, 255));   // upper left quarter: filled
  EXPECT_FALSE(Near(g->At(650, 150), 255, 255, 255));  // upper right: empty
  EXPECT_FALSE(Near(g->At(550, 250), 255, 255, 255));  // lower left: empty
  int green = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 800; x < 1100; ++x) green += Near(g->At(x, y), 0, 255, 0, 40);
  EXPECT_GT(green, 100);
}

TEST_F(UiTest, LabelsRasteriseAtTheirOnScreenSize) {
  auto* rt = Element(Root(), "text", 0, 0, 600, 100);
  auto* label = rt->GetNode()->AddComponent<plat::Label>();
  label->SetFont(plat::UiFont(GameConfig::UiFont()));
  label->SetFontSize(20);
  label->SetText("暗夜觅食记");
  app->Frame(1.0f / 60);
  ASSERT_FALSE(label->Layout().Lines().empty());
  int small = label->Layout().Lines()[0].height;
  app->SetWindowSize(2560, 1440);  // scale 2
  app->Frame(1.0f / 60);
  int big = label->Layout().Lines()[0].height;
  EXPECT_NEAR(float(big) / float(small), 2.0f, 0.1f);

  // Inside a group scaled by 1.5 the glyphs are rasterised at 1.5 times that, not stretched.
  app->SetWindowSize(1280, 720);
  rt->GetNode()->SetLocalScale({1.5f, 1.5f, 1});
  app->Frame(1.0f / 60);
  EXPECT_EQ(label->ScreenPixelSize(), 30);
  EXPECT_NEAR(float(label->Layout().Lines()[0].height) / float(small), 1.5f, 0.1f);
  // However small the scale, never under the canvas's smallest text.
  rt->GetNode()->SetLocalScale({0.25f, 0.25f, 1});
  canvas->SetMinTextPixels(12);
  app->Frame(1.0f / 60);
  EXPECT_EQ(label->ScreenPixelSize(), 12);
  EXPECT_NEAR(float(label->Layout().Lines()[0].height) / float(small), 12.0f / 20.0f, 0.1f);
}

// Labels with new glyphs all lay out before anything draws: each glyph page goes up once a frame,
// never again between draw calls that still use it (the renderer would stall on each).
TEST_F(UiTest, NewGlyphsOfAFrameUploadTheirPageOnce) {
  const char* texts[] = {"暗夜觅食", "得分开始", "游戏厨房", "蟑螂幽灵"};
  std::vector<plat::Label*> labels;
  for (int i = 0; i < 4; ++i) {
    auto* rt = Element(Root(), "text", 0, 60.0f * i, 600, 60);
    Box(rt, {0.2f, 0.2f, 0.2f, 1});
    auto* label = rt->GetNode()->CreateChild("label")->AddComponent<plat::Label>();
    rt->GetNode()->Child(0)->AddComponent<plat::RectTransform>();
    label->SetFont(plat::UiFont(GameConfig::UiFont()));
    label->SetFontSize(37);  // a size no other test uses: a fresh atlas
    label->SetText(texts[i]);
    labels.push_back(label);
  }
  app->Frame(1.0f / 60);
  ASSERT_FALSE(labels[0]->Layout().Quads().empty());
  plat::GlyphPage* page = labels[0]->Layout().Quads()[0].page;
  for (plat::Label* l : labels) ASSERT_EQ(l->Layout().Quads()[0].page, page) << "one atlas page for all four";
  EXPECT_EQ(page->Uploads(), 1);
}

}  // namespace

// The arrow keys' focus step on a small grid: a button in the same row (or column) wins over a
// nearer one up or down and across, a wide button straight below is found from its far end, among
// those in line the straightest ahead wins, and only when nothing lies in line does the nearest
// one roughly that way get the focus.
//   a   b
//   c         d
//   e-----------
TEST_F(UiTest, FocusStepsPreferTheButtonInLine) {
  struct Place {
    const char* name;
    float x, y, w, h;
  };
  const Place places[] = {{"a", 100, 100, 200, 60},
                          {"b", 400, 100, 200, 60},
                          {"c", 100, 200, 200, 60},
                          {"d", 700, 200, 200, 60},
                          {"e", 100, 300, 700, 60}};
  std::vector<plat::Button*> buttons;
  for (const Place& p : places)
    buttons.push_back(Element(Root(), p.name, p.x, p.y, p.w, p.h)->GetNode()->AddComponent<plat::Button>());
  app->Frame(1.0f / 60);
  auto named = [&](const char* name) {
    for (plat::Button* b : buttons)
      if (b->GetNode()->Name() == name) return b;
    return static_cast<plat::Button*>(nullptr);
  };
  const Vec2 left{-1, 0}, right{1, 0}, up{0, 1}, down{0, -1};  // canvas space: y up
  struct Step {
    const char* from;
    Vec2 dir;
    const char* to;  // "" for none
  };
  const Step steps[] = {
      {"c", right, "d"}, {"d", left, "c"}, {"a", right, "b"}, {"a", down, "c"},  {"d", down, "e"},
      {"e", up, "b"},    {"b", down, "e"}, {"b", up, ""},     {"b", right, "d"},
  };
  for (const Step& s : steps) {
    plat::Button* got = plat::Button::FindNeighbour(Root(), named(s.from), s.dir);
    EXPECT_EQ(got ? got->GetNode()->Name() : "", s.to) << s.from << " towards " << s.dir.x << "," << s.dir.y;
  }
}
