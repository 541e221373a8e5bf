// The render module: frames drawn headless and read back, batching, texture lifetime, PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/app.h"
#include "platform/camera.h"
#include "platform/later.h"
#include "platform/render/png_io.h"
#include "platform/render/readback.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_pass.h"
#include "platform/resources.h"
#include "support/frame_grab.h"

namespace {

using mf_test::Grabber;

namespace fs = std::filesystem;
using plat::Color;
using plat::Rgba8;
using plat::Vec3;

constexpr int W = 320, H = 180;

std::shared_ptr<plat::Sprite> WhiteSprite(plat::Vec2 pivot = {0.5f, 0.5f}) {
  return plat::Sprite::Create(plat::Texture::WhiteTexture(), {0, 0, 4, 4}, pivot, 1, "white");
}

// 2 x 2, point filtered: red and green along the bottom row, blue and yellow along the top.
std::shared_ptr<plat::Sprite> QuadrantSprite() {
  static auto tex = [] {
    auto t = std::make_shared<plat::Texture>(2, 2, "quadrants", plat::FilterMode::Point);
    t->Pixels() = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    t->Apply();
    return t;
  }();
  return plat::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 1, "quadrants");
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<plat::App>();
    plat::AppConfig cfg;
    cfg.width = W;
    cfg.height = H;
    cfg.hidden = true;
    cfg.vsync = false;
    ASSERT_TRUE(app->Init(cfg));
    app->SetWindowSize(W, H);
    ASSERT_EQ(app->OutputWidth(), W);
    // World units are window pixels, y up: world (x, y) lands on pixel (x, H - y).
    plat::Node* camNode = plat::NewNode("camera");
    camNode->SetLocalPosition({W / 2.0f, H / 2.0f, -10});
    cam = camNode->AddComponent<plat::Camera>();
    cam->orthographicSize = H / 2.0f;
    grabber = plat::NewNode("grabber")->AddComponent<Grabber>();
  }
  void TearDown() override { app.reset(); }

  plat::SpriteRenderer* Put(std::shared_ptr<plat::Sprite> sprite, Vec3 pos, float scale, int order,
                            Color color = Color::White(), plat::Node* parent = nullptr) {
    plat::Node* n = plat::NewNode("sprite", parent);
    n->SetLocalPosition(pos);
    n->SetLocalScale({scale, scale, 1});
    auto* sr = n->AddComponent<plat::SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    sr->color = color;
    return sr;
  }
  void DrawFrame() {
    grabber->StartRoutine(grabber->Grab());
    app->Frame(1.0f / 60);
    ASSERT_TRUE(grabber->ok);
    ASSERT_EQ(grabber->w, W);
    ASSERT_EQ(grabber->h, H);
  }
  // The pixel showing world point (x, y).
  Rgba8 At(float x, float y) const {
    int px = int(x), py = int(float(H) - y);
    return grabber->pixels[size_t(py) * W + px];
  }

  std::unique_ptr<plat::App> app;
  plat::Camera* cam = nullptr;
  Grabber* grabber = nullptr;
};

::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tol = 2) {
  auto off = [&](int a, int b) { return std::abs(a - b) > tol; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << "), want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
  return ::testing::AssertionSuccess();
}

constexpr Rgba8 Black{0, 0, 0, 255}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255},
    Yellow{255, 255, 0, 255}, White{255, 255, 255, 255}, Magenta{255, 0, 255, 255};

TEST_F(RenderTest, SpritesLandWhereTheirTransformOrderAndTintSay) {
  // Image rows run bottom to top: the quadrants must come out upright and unmirrored.
  Put(QuadrantSprite(), {60, 120, 0}, 20, 1);
  // Order beats creation; equal orders keep creation order.
  Put(WhiteSprite(), {150, 140, 0}, 10, 5, {1, 0, 0, 1});
  Put(WhiteSprite(), {170, 140, 0}, 10, 3, {0, 1, 0, 1});
  Put(WhiteSprite(), {150, 80, 0}, 10, 7, {0, 0, 1, 1});
  Put(WhiteSprite(), {170, 80, 0}, 10, 7, {1, 0, 1, 1});
  // Half-transparent tints blend straight over what lies below.
  Put(WhiteSprite(), {250, 150, 0}, 10, 1, {1, 0, 0, 1});
  Put(WhiteSprite(), {250, 150, 0}, 5, 2, {1, 1, 1, 0.5f});
  Put(WhiteSprite(), {290, 150, 0}, 5, 2, {0, 0, 1, 0.5f});
  // A child scaled (10, 1) at (10, 0) under a parent turned 90 degrees: a bar standing upright.
  plat::Node* turned = plat::NewNode("turned");
  turned->SetLocalPosition({250, 60, 0});
  turned->SetLocalRotation(90);
  plat::SpriteRenderer* bar = Put(WhiteSprite(), {10, 0, 0}, 1, 1, {0, 1, 0, 1}, turned);
  bar->GetNode()->SetLocalScale({10, 1, 1});
  // A corner pivot grows the sprite up and to the right of its node.
  Put(WhiteSprite({0, 0}), {20, 20, 0}, 5, 1, {1, 1, 0, 1});
  // Nothing of these may show.
  Put(WhiteSprite(), {100, 40, 0}, 5, 50, {1, 0, 0, 1})->SetEnabled(false);
  plat::Node* off = plat::NewNode("off");
  off->SetActive(false);
  Put(WhiteSprite(), {110, 40, 0}, 5, 50, {1, 0, 0, 1}, off);
  Put(WhiteSprite(), {120, 40, 0}, 5, 50, {1, 0, 0, 1})->GetNode()->Destroy();
  Put(nullptr, {130, 40, 0}, 5, 50);

  DrawFrame();
  EXPECT_TRUE(Near(At(50, 110), Red));
  EXPECT_TRUE(Near(At(70, 110), Green));
  EXPECT_TRUE(Near(At(50, 130), Blue));
  EXPECT_TRUE(Near(At(70, 130), Yellow));
  EXPECT_TRUE(Near(At(60, 145), Black));

  EXPECT_TRUE(Near(At(160, 140), Red));  // overlap: order 5 over order 3
  EXPECT_TRUE(Near(At(175, 140), Green));
  EXPECT_TRUE(Near(At(160, 80), Magenta));  // overlap: the later of two equal orders
  EXPECT_TRUE(Near(At(145, 80), Blue));

  EXPECT_TRUE(Near(At(250, 150), {255, 128, 128, 255}, 3));
  EXPECT_TRUE(Near(At(290, 150), {0, 0, 128, 255}, 3));

  EXPECT_TRUE(Near(At(250, 85), Green));
  EXPECT_TRUE(Near(At(250, 52), Green));
  EXPECT_TRUE(Near(At(250, 45), Black));
  EXPECT_TRUE(Near(At(265, 70), Black));

  EXPECT_TRUE(Near(At(22, 22), Yellow));
  EXPECT_TRUE(Near(At(38, 38), Yellow));
  EXPECT_TRUE(Near(At(18, 18), Black));

  for (float x : {100.0f, 110.0f, 120.0f, 130.0f}) EXPECT_TRUE(Near(At(x, 40), Black)) << x;
  EXPECT_EQ(plat::WorldPass::LastStats().sprites, 10);

  // Moving the camera moves the view the other way.
  cam->GetNode()->SetLocalPosition({W / 2.0f + 20, H / 2.0f, -10});
  DrawFrame();
  EXPECT_TRUE(Near(At(30, 110), Red));
  EXPECT_TRUE(Near(At(50, 130), Yellow));
}

TEST_F(RenderTest, TheViewportClipsAndTheBarsStayBlack) {
  cam->viewport = {0.25f, 0, 0.5f, 1};
  cam->clearColor = {0.5f, 0.5f, 0.5f, 1};
  Put(WhiteSprite(), {100, 90, 0}, 60, 1, {0, 1, 0, 1});  // far wider than the viewport
  Put(WhiteSprite(), {235, 90, 0}, 5, 1, {1, 0, 0, 1});   // partly beyond its right edge
  DrawFrame();
  // The viewport is 160 pixels wide at the centre and still shows 180 world units of height:
  // world x runs 80..240 across pixels 80..240.
  for (int px : {0, 40, 79, 241, 280, 319})
    for (int py : {0, 90, 179}) EXPECT_TRUE(Near(grabber->pixels[size_t(py) * W + px], Black)) << px << "," << py;
  EXPECT_TRUE(Near(At(81, 90), Green));
  EXPECT_TRUE(Near(At(180, 90), Green));
  EXPECT_TRUE(Near(At(230, 20), {128, 128, 128, 255}));  // the camera's own clear colour
  EXPECT_TRUE(Near(At(230, 90), Red));
}

// A cut sprite draws only inside its world rectangle, and the cut ends with it: the next sprite,
// uncut, draws whole.
TEST_F(RenderTest, ACutSpriteStaysInsideItsRectangle) {
  plat::SpriteRenderer* cut = Put(WhiteSprite(), {100, 90, 0}, 20, 1, {0, 1, 0, 1});  // 80..120 square
  cut->clip = plat::Rect{90, 70, 40, 60};                                             // x 90..130, y 70..130
  Put(WhiteSprite(), {200, 90, 0}, 20, 2, {1, 0, 0, 1});
  plat::SpriteRenderer* gone = Put(WhiteSprite(), {260, 90, 0}, 5, 3, {0, 0, 1, 1});
  gone->clip = plat::Rect{0, 0, 10, 10};  // nowhere near it
  DrawFrame();
  EXPECT_TRUE(Near(At(85, 90), Black));
  EXPECT_TRUE(Near(At(95, 90), Green));
  EXPECT_TRUE(Near(At(115, 75), Green));
  EXPECT_TRUE(Near(At(100, 65), Black));
  EXPECT_TRUE(Near(At(182, 90), Red));
  EXPECT_TRUE(Near(At(218, 108), Red));
  EXPECT_TRUE(Near(At(260, 90), Black));
}

TEST_F(RenderTest, RunsOfOneTextureShareADrawCall) {
  for (int i = 0; i < 5; ++i) Put(WhiteSprite(), {30.0f + 20 * i, 90, 0}, 2, i);
  DrawFrame();
  EXPECT_EQ(plat::WorldPass::LastStats().sprites, 5);
  EXPECT_EQ(plat::WorldPass::LastStats().drawCalls, 1);

  Put(QuadrantSprite(), {200, 90, 0}, 4, 2);  // splits the run of white in two
  Put(WhiteSprite(), {-500, 90, 0}, 2, 2);    // off screen: skipped
  DrawFrame();
  EXPECT_EQ(plat::WorldPass::LastStats().sprites, 6);
  EXPECT_EQ(plat::WorldPass::LastStats().drawCalls, 3);
}

TEST_F(RenderTest, ALostDeviceGetsItsTexturesBack) {
  Put(QuadrantSprite(), {60, 120, 0}, 20, 1);
  DrawFrame();
  size_t uploads = plat::Texture::Uploads();
  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&e);
  DrawFrame();
  EXPECT_EQ(plat::Texture::Uploads(), uploads + 1);
  EXPECT_TRUE(Near(At(50, 110), Red));
  EXPECT_TRUE(Near(At(70, 130), Yellow));
}

// Pictures that can be made again hold no pixels once uploaded; a lost device, a reader and a
// change of detail each get them back unchanged. Halved uploads weight colours by alpha.
TEST_F(RenderTest, PixelsLetGoAfterUploadComeBackWhenNeeded) {
  // 4 x 2, point filtered. Left 2 x 2: red, clear black, red, clear black. Right: green.
  const Rgba8 Clear{0, 0, 0, 0};
  const std::vector<Rgba8> picture = {Red, Clear, Green, Green, Red, Clear, Green, Green};
  int remade = 0;
  auto tex = plat::Texture::FromPixels(4, 2, picture, "remade", plat::FilterMode::Point);
  ASSERT_TRUE(tex);
  tex->SetRemake([&](std::vector<Rgba8>& out) {
    ++remade;
    out = picture;
    return true;
  });
  auto sprite = plat::Sprite::Create(tex, {0, 0, 4, 2}, {0.5f, 0.5f}, 1, "remade");
  Put(sprite, {160, 90, 0}, 20, 1);  // covers x 120..200, y 70..110

  struct Step {
    const char* what;
    int fullDetailHeight;
    bool reset;
    bool halved;
    Rgba8 left;
  };
  const Step steps[] = {
      {"full detail", 0, false, false, Red},
      {"a lost device", 0, true, false, Red},
      {"output at half the detail height", 2 * H, false, true, {128, 0, 0, 255}},
      {"output just above half", 2 * H - 2, false, false, Red},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    tex->SetFullDetailHeight(st.fullDetailHeight);
    if (st.reset) {
      SDL_Event e{};
      e.type = SDL_RENDER_DEVICE_RESET;
      SDL_PushEvent(&e);
    }
    int before = remade;
    DrawFrame();
    EXPECT_EQ(remade, before + (&st == steps ? 0 : 1)) << "made again only when uploaded again";
    EXPECT_FALSE(tex->HoldsPixels());
    EXPECT_EQ(tex->UploadedHalved(), st.halved);
    EXPECT_TRUE(Near(At(125, 95), st.left));
    EXPECT_TRUE(Near(At(195, 85), Green));
  }
  EXPECT_EQ(tex->GetPixel(1, 0), Clear);  // a reader gets the pixels back too
  EXPECT_EQ(tex->GetPixel(0, 1), Red);
}

// A texture made from a recipe alone: nothing is made until it is prepared or first drawn, then
// once; it shows what was made, lets it go after the upload (preparing it then makes nothing),
// and a reader gets it back.
TEST_F(RenderTest, TextureFromARecipeIsMadeOnceWhenFirstWanted) {
  int made = 0;
  auto tex = plat::Texture::FromRemake(
      2, 1,
      [&](std::vector<Rgba8>& out) {
        ++made;
        out = {Red, Green};
        return true;
      },
      "recipe", plat::FilterMode::Point);
  ASSERT_TRUE(tex);
  EXPECT_FALSE(plat::Texture::FromRemake(2, 1, nullptr, "no recipe"));
  EXPECT_FALSE(plat::Texture::FromRemake(
      0, 1, [](std::vector<Rgba8>&) { return true; }, "empty"));
  Put(plat::Sprite::Create(tex, {0, 0, 2, 1}, {0.5f, 0.5f}, 1, "recipe"), {160, 90, 0}, 20, 1);
  EXPECT_EQ(made, 0) << "made before it is wanted";
  tex->Prepare();
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(tex->HoldsPixels());
  DrawFrame();
  DrawFrame();
  tex->Prepare();
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(tex->HoldsPixels());
  EXPECT_TRUE(Near(At(150, 90), Red));
  EXPECT_TRUE(Near(At(170, 90), Green));
  EXPECT_EQ(tex->GetPixel(1, 0), Green);
  EXPECT_EQ(made, 2);
}

// Start-up work left for later: none in the first frame, then some every frame after, the
// oldest first (a job may queue another); the world is not drawn while any waits, and then comes
// up from black over WorldRevealSeconds. Finish runs what is left at once.
TEST_F(RenderTest, TheWorldWaitsForLaterWorkThenFadesIn) {
  Put(WhiteSprite(), {160, 90, 0}, 10, 1, Color{1, 0, 0, 1});
  std::vector<std::string> ran;
  plat::Later::Add([&] {
    ran.push_back("a");
    SDL_Delay(10);  // more than a frame's share
  });
  plat::Later::Add([&] {
    ran.push_back("b");
    plat::Later::Add([&] { ran.push_back("b's own"); });
  });
  DrawFrame();
  EXPECT_TRUE(ran.empty()) << "the first frame is shown before any of it";
  EXPECT_EQ(At(160, 90), At(20, 20)) << "the world is drawn half made";
  DrawFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a"})) << "a frame's share is spent by its first job";
  plat::Later::Add([&] { ran.push_back("c"); });
  plat::Later::Finish();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "b's own"}));
  EXPECT_FALSE(plat::Later::Pending());

  std::vector<int> reds;
  while (app->WorldShown() < 1 && reds.size() < 100) {
    DrawFrame();
    reds.push_back(At(160, 90).r);
  }
  EXPECT_NEAR(double(reds.size()), plat::App::WorldRevealSeconds * 60, 1);
  EXPECT_LT(reds.front(), 40) << "it starts from black";
  EXPECT_TRUE(std::is_sorted(reds.begin(), reds.end()));
  EXPECT_TRUE(Near(At(160, 90), Rgba8{255, 0, 0, 255}));
}

// A picture that starts from its half-size copy uploads that as it is while the output wants
// half detail, and makes its full pixels only when the output grows or a reader asks.
TEST_F(RenderTest, HalfSizeCopyServesUntilFullDetailIsWanted) {
  const std::vector<Rgba8> full = {Red, Red, Green, Green, Red, Red, Green, Green};  // 4 x 2
  const std::vector<Rgba8> half = {Blue, Green};  // tells itself apart from halving the full pixels
  int fullMade = 0, halfMade = 0;
  auto tex = plat::Texture::FromHalfPixels(
      4, 2, half,
      [&](std::vector<Rgba8>& out) {
        ++fullMade;
        out = full;
        return true;
      },
      "half", plat::FilterMode::Point);
  ASSERT_TRUE(tex);
  EXPECT_FALSE(plat::Texture::FromHalfPixels(
      4, 2, {Blue}, [](std::vector<Rgba8>&) { return true; }, "short"));
  tex->SetHalfRemake([&](std::vector<Rgba8>& out) {
    ++halfMade;
    out = half;
    return true;
  });
  Put(plat::Sprite::Create(tex, {0, 0, 4, 2}, {0.5f, 0.5f}, 1, "half"), {160, 90, 0}, 20, 1);

  struct Step {
    const char* what;
    int fullDetailHeight;
    int fullMade, halfMade;
    bool halved;
    Rgba8 left;
  };
  const Step steps[] = {
      {"half detail: the copy as it is", 2 * H, 0, 0, true, Blue},
      {"full detail: the full pixels made", H, 1, 0, false, Red},
      {"half again: the copy made again", 2 * H, 1, 1, true, Blue},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    tex->SetFullDetailHeight(st.fullDetailHeight);
    DrawFrame();
    EXPECT_EQ(fullMade, st.fullMade);
    EXPECT_EQ(halfMade, st.halfMade);
    EXPECT_EQ(tex->UploadedHalved(), st.halved);
    EXPECT_FALSE(tex->HoldsPixels());
    EXPECT_TRUE(Near(At(125, 95), st.left));
    EXPECT_TRUE(Near(At(195, 85), Green));
  }
  EXPECT_EQ(tex->GetPixel(0, 0), Red) << "a reader gets the full pixels";
  EXPECT_EQ(tex->Pixels().size(), full.size());
}

// A frame that repeats the one on screen is neither drawn nor presented; anything that changes
// what would be drawn, a reader of the frame, or a second without showing brings it back.
TEST_F(RenderTest, RepeatedFramesAreNotShownAgain) {
  plat::SpriteRenderer* sr = Put(WhiteSprite(), {160, 90, 0}, 10, 1);
  app->Frame(1.0f / 60);
  struct Step {
    const char* what;
    std::function<void()> change;
    float dt;
    bool shown;
  };
  const Step steps[] = {
      {"nothing changed", [] {}, 1.0f / 60, false},
      {"still nothing", [] {}, 1.0f / 60, false},
      {"a tint",
       [&] {
         sr->color = {1, 0, 0, 1};
       },
       1.0f / 60, true},
      {"settled again", [] {}, 1.0f / 60, false},
      {"a move",
       [&] {
         sr->GetNode()->SetLocalPosition({161, 90, 0});
       },
       1.0f / 60, true},
      {"a reader of the frame", [&] { grabber->StartRoutine(grabber->Grab()); }, 1.0f / 60, true},
      {"a picture uploaded again", [] { plat::Texture::WhiteTexture()->Apply(); }, 1.0f / 60, true},
      {"a second unshown", [] {}, 0.6f, false},
      {"past the second", [] {}, 0.6f, true},
  };
  for (const Step& st : steps) {
    st.change();
    app->Frame(st.dt);
    EXPECT_EQ(app->FrameShown(), st.shown) << st.what;
  }
  EXPECT_TRUE(Near(At(161, 90), Red)) << "the frame read back is the one drawn";
}

TEST_F(RenderTest, WithoutACameraNothingIsDrawn) {
  Put(WhiteSprite(), {160, 90, 0}, 10, 1);
  cam->SetEnabled(false);
  DrawFrame();
  EXPECT_EQ(plat::WorldPass::LastStats().sprites, 0);
  EXPECT_TRUE(Near(At(160, 90), Black));
}

TEST_F(RenderTest, WindowIconComesFromAPng) {
  auto icon = plat::Resources::Find("Icon/midnight-forage", {".png"});
  ASSERT_TRUE(icon);
  EXPECT_TRUE(app->SetWindowIcon(*icon));
  EXPECT_FALSE(app->SetWindowIcon(fs::temp_directory_path() / "no-such-icon.png"));
}

// ---------------------------------------------------------------- lifetime

TEST(TextureLifetime, TexturesOutliveTheirRendererAndUploadToTheNextOne) {
  auto tex = std::make_shared<plat::Texture>(8, 8, "survivor", plat::FilterMode::Bilinear);
  EXPECT_EQ(tex->Native(), nullptr);  // no renderer yet
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    plat::App app;
    plat::AppConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    ASSERT_TRUE(app.Init(cfg));
    size_t before = plat::Texture::Uploads();
    EXPECT_NE(tex->Native(), nullptr);
    EXPECT_NE(plat::Texture::WhiteTexture()->Native(), nullptr);
    EXPECT_EQ(plat::Texture::Uploads(), before + 2);
    tex->Native();
    EXPECT_EQ(plat::Texture::Uploads(), before + 2);  // uploaded once, until changed
    tex->Apply();
    tex->Native();
    EXPECT_EQ(plat::Texture::Uploads(), before + 3);
  }
  EXPECT_EQ(tex->Native(), nullptr);
  tex.reset();  // after its renderer has gone
  auto late = std::make_shared<plat::Texture>(2, 2, "late", plat::FilterMode::Point);
  late->Destroy();
  EXPECT_TRUE(late->Destroyed());
}

// ---------------------------------------------------------------- PNG files

class PngTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("mf-png-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

uint32_t Crc(const std::string& s, size_t from, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = from; i < from + n; ++i) {
    c ^= uint8_t(s[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

TEST_F(PngTest, RoundTripKeepsEveryPixelInEitherRowOrder) {
  const int w = 5, h = 3;
  struct Case {
    const char* what;
    bool opaque;
    int band;
    char colorType;
  };
  const Case cases[] = {
      {"see-through, whole", false, h, 6},
      {"opaque, whole", true, h, 2},
      {"opaque, in bands of two rows", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Rgba8> top(size_t(w) * h);
    for (int i = 0; i < w * h; ++i)
      top[i] = {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 5), c.opaque ? uint8_t(255) : uint8_t(i * 16 + 10)};
    std::string err;
    if (c.band == h) {
      ASSERT_TRUE(plat::WritePng(dir / "a.png", top, w, h, &err)) << err;
    } else {
      ASSERT_TRUE(plat::WritePngRows(
          dir / "a.png", w, h, c.opaque,
          [&](int row, int& count) {
            count = std::min(c.band, h - row);
            return top.data() + size_t(row) * w;
          },
          &err))
          << err;
    }
    EXPECT_EQ(ReadBytes(dir / "a.png").at(25), c.colorType) << "2: RGB, 6: RGBA";

    std::vector<Rgba8> back;
    int bw = 0, bh = 0;
    ASSERT_TRUE(plat::ReadPng(dir / "a.png", back, bw, bh, plat::RowOrder::TopDown));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_EQ(back, top);

    auto tex = plat::Texture::LoadPng(dir / "a.png", "a");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 0), top[size_t(h - 1) * w]);  // row 0 is the bottom row
    EXPECT_EQ(tex->GetPixel(4, 2), top[4]);
  }
  std::string err;
  EXPECT_FALSE(plat::WritePngRows(
      dir / "b.png", w, h, true, [](int, int&) -> const Rgba8* { return nullptr; }, &err));
  EXPECT_FALSE(fs::exists(dir / "b.png")) << "a write that stops leaves no file";
}

TEST_F(PngTest, BrokenFilesLoadAsNothing) {
  std::vector<Rgba8> px(16 * 16, Rgba8{1, 2, 3, 4});
  ASSERT_TRUE(plat::WritePng(dir / "good.png", px, 16, 16));
  std::string good = ReadBytes(dir / "good.png");

  WriteBytes(dir / "text.png", "this is not a picture");
  WriteBytes(dir / "cut.png", good.substr(0, good.size() / 2));
  std::string huge = good;  // IHDR claims 100000 x 100000, with a valid checksum
  PutBe32(huge, 16, 100000);
  PutBe32(huge, 20, 100000);
  PutBe32(huge, 29, Crc(huge, 12, 17));
  WriteBytes(dir / "huge.png", huge);

  for (const char* name : {"text.png", "cut.png", "huge.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(plat::Texture::LoadPng(dir / name, name), nullptr);
    std::vector<Rgba8> out;
    int w = 0, h = 0;
    std::string err;
    EXPECT_FALSE(plat::ReadPng(dir / name, out, w, h, plat::RowOrder::BottomUp, &err));
    EXPECT_NE(err.find(name), std::string::npos) << err;
  }
}

TEST_F(PngTest, UnwritablePathsSayWhy) {
  std::vector<Rgba8> px(4, Rgba8{});
  std::string err;
  EXPECT_FALSE(plat::WritePng(dir / "no" / "such" / "dir.png", px, 2, 2, &err));
  EXPECT_NE(err.find("dir.png"), std::string::npos) << err;
  EXPECT_NE(err.find("No such file"), std::string::npos) << err;
  EXPECT_FALSE(plat::WritePng(dir / "short.png", px, 4, 4, &err));
  EXPECT_FALSE(fs::exists(dir / "short.png"));
}

}  // namespace
