// Art: the painted sprites pixel by pixel, the image caches and their white stand-in; Viz sizing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/later.h"
#include "platform/log.h"
#include "platform/render/png_io.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "visuals/art.h"
#include "visuals/viz.h"

namespace {

using plat::FilterMode;

// The sprites are painted once per suite, before its first test. VizTest inherits the static
// set-up, so it can also run by itself under a filter.
class ArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Art::BuildProcedural(); }
};

int Alpha(const SpritePtr& s, int x, int y) { return s->texture->GetPixel(x, y).a; }
// Distance of a pixel's centre from the middle of an n x n image. For an even n the middle falls
// between four pixels, so the smallest result is about 0.71, not 0.
float CentreDistance(int x, int y, int n) {
  float dx = float(x) - n / 2.0f + 0.5f, dy = float(y) - n / 2.0f + 0.5f;
  return std::sqrt(dx * dx + dy * dy);
}

TEST_F(ArtTest, ProceduralSpritesAreWhiteAlphaImagesOfTheirSizeNameAndFilter) {
  struct Case {
    const SpritePtr& sprite;
    const char* name;
    int size;
    FilterMode filter;
  };
  const Case cases[] = {
      {Art::Cone(), "vision_cone", 680, FilterMode::Bilinear},
      {Art::Ring(), "warning_ring", 256, FilterMode::Bilinear},
      {Art::Glow(), "soft_glow", 128, FilterMode::Bilinear},
      {Art::Dot(), "disc", 32, FilterMode::Bilinear},
      {Art::White(), "solid", 8, FilterMode::Point},
      {Art::Rim(), "ui_rim", 256, FilterMode::Bilinear},
      {Art::ConeDashes(), "vision_cone_dashes", 680, FilterMode::Bilinear},
      {Art::ConeHatch(), "vision_cone_hatch", 680, FilterMode::Bilinear},
      {Art::HatchDisc(), "hatch_disc", 128, FilterMode::Bilinear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.sprite);
    const auto& tex = *c.sprite->texture;
    EXPECT_EQ(c.sprite->name, c.name);
    EXPECT_EQ(tex.Name(), c.name);
    EXPECT_EQ(tex.Width(), c.size);
    EXPECT_EQ(tex.Height(), c.size);
    EXPECT_EQ(tex.Filter(), c.filter);
    EXPECT_EQ(c.sprite->rect, (plat::Rect{0, 0, float(c.size), float(c.size)}));
    EXPECT_EQ(c.sprite->pivot, (plat::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(c.sprite->BoundsSize(), (plat::Vec2{float(c.size), float(c.size)}));
    // Colour is checked in clear pixels too: filtering blends neighbouring colours, so a dark
    // clear pixel could darken a soft edge. One flag gives one failure per sprite instead of
    // thousands.
    bool allWhite = true;
    for (const auto& p : tex.Pixels()) allWhite = allWhite && p.r == 255 && p.g == 255 && p.b == 255;
    EXPECT_TRUE(allWhite);
  }
  for (const auto& p : Art::White()->texture->Pixels()) ASSERT_EQ(p.a, 255);
}

// Strong at the chef, fading to the tip, and a bright far edge where the fade is weakest.
TEST_F(ArtTest, ConeFansOutToTheRightFadingToABrightFarEdge) {
  const auto& cone = Art::Cone();
  // The fan's axis runs between these two rows, half a pixel from each, so both must show the same
  // values.
  for (int row : {339, 340}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Alpha(cone, 400, row), 226);
    EXPECT_EQ(Alpha(cone, 600, row), 133);
    EXPECT_EQ(Alpha(cone, 679, row), 193);
    EXPECT_EQ(Alpha(cone, 340, row), 0);  // a centre pixel: 45 degrees off the axis
  }
  int leftLit = 0, asymmetric = 0, lit = 0;
  for (int y = 0; y < 680; ++y)
    for (int x = 0; x < 680; ++x) {
      int a = Alpha(cone, x, y);
      if (x < 340 && a) ++leftLit;
      // Row y mirrors row 679 - y, so 0 pairs with 679. A pair that differs is counted from both
      // sides, which does not matter when 0 is expected.
      if (a != Alpha(cone, x, 679 - y)) ++asymmetric;
      if (a) ++lit;
    }
  EXPECT_EQ(leftLit, 0);
  EXPECT_EQ(asymmetric, 0);
  // The fan spans 2 x 0.7069 rad of a 340-unit disc: about 81700 pixels.
  EXPECT_NEAR(lit, 0.70685834 * 340 * 340, 1500);
}

// Both rings are measured by distance from the centre: nothing lit outside the band, the brightest
// pixel near radius 120, then the levels found along that radius.
TEST_F(ArtTest, RingsLiveInTheirBandAndPeakOnRadius120) {
  struct Case {
    const SpritePtr& sprite;
    float outer, inner;
    bool dashed;
  };
  const Case cases[] = {{Art::Ring(), 127, 113, true}, {Art::Rim(), 126, 114, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite->name);
    int outside = 0, best = -1, bright = 0, dim = 0, onPeak = 0;
    float bestD = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        float d = CentreDistance(x, y, 256);
        int a = Alpha(c.sprite, x, y);
        // The bounds themselves must be clear as well, so the lit band lies strictly between inner
        // and outer.
        if ((d >= c.outer || d <= c.inner) && a) ++outside;
        // The strict comparison keeps the first of several equally bright pixels in scan order;
        // any of them would do, as only its distance is used.
        if (a > best) {
          best = a;
          bestD = d;
        }
        // A band 0.6 pixels wide at radius 120 covers about 2 x 3.1416 x 120 x 0.6, or 452 pixels,
        // enough to judge the shares of each level.
        if (std::fabs(d - 120) < 0.3f) {
          ++onPeak;
          if (a >= 240)
            ++bright;
          else if (a >= 133 && a <= 140)
            ++dim;  // the 0.55 dashes
        }
      }
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(bestD, 120, 0.75f);
    // Stops here if the band caught too few pixels, because the shares below would then prove
    // little.
    ASSERT_GT(onPeak, 100);
    if (c.dashed) {
      EXPECT_GT(bright, onPeak / 3);
      EXPECT_GT(dim, onPeak / 4);
      // Every pixel on the peak must be at one of the two levels: the dashes alternate strong and
      // weak, with no clear gap and no blended step between them.
      EXPECT_EQ(bright + dim, onPeak);
    } else {
      EXPECT_EQ(bright, onPeak);
    }
  }
}

TEST_F(ArtTest, GlowAndDiscFallOffFromTheCentre) {
  const auto& glow = Art::Glow();
  EXPECT_EQ(Alpha(glow, 64, 64), 249);
  EXPECT_EQ(Alpha(glow, 80, 64), 136);
  EXPECT_EQ(Alpha(glow, 96, 64), 57);
  int litOutside = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (CentreDistance(x, y, 128) >= 64 && Alpha(glow, x, y)) ++litOutside;
  EXPECT_EQ(litOutside, 0);

  const auto& dot = Art::Dot();
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(Alpha(dot, x, y), 0);
  // (30, 16) is about 14.5 from the centre, still a full pixel inside radius 16, so it must be
  // opaque like the middle four.
  for (auto [x, y] : {std::pair{15, 15}, {16, 16}, {15, 16}, {16, 15}, {30, 16}}) EXPECT_EQ(Alpha(dot, x, y), 255);
  // This pixel is 15.508 from the centre, leaving 0.492 of a pixel within radius 16, and 0.492 x
  // 255 is 125 when cut to a whole number.
  EXPECT_EQ(Alpha(dot, 31, 16), 125);  // the soft one-pixel edge
}

TEST_F(ArtTest, ImagesLoadOnceAndComeBackIdentical) {
  plat::LogCapture log;
  TexturePtr tex = Art::Tex("player_roach");
  ASSERT_TRUE(tex);
  EXPECT_NE(tex, plat::Texture::WhiteTexture());
  EXPECT_EQ(tex->Name(), "player_roach");
  EXPECT_EQ(tex->Width(), 96);
  EXPECT_EQ(tex->Height(), 70);
  // Comparing the pointers shows that the very same texture comes back, not an equal copy.
  EXPECT_EQ(Art::Tex("player_roach"), tex);

  SpritePtr s = Art::Single("player_roach");
  EXPECT_EQ(Art::Single("player_roach"), s);
  EXPECT_EQ(s->texture, tex);
  EXPECT_EQ(s->name, "player_roach");
  EXPECT_EQ(s->rect, (plat::Rect{0, 0, 96, 70}));
  EXPECT_EQ(s->pixelsPerUnit, 1);
  EXPECT_FALSE(log.Contains("Missing texture"));
}

TEST_F(ArtTest, MissingImageWarnsOnceAndStandsInWhite) {
  plat::LogCapture log;
  SpritePtr s = Art::Single("no_such_picture");
  Art::Tex("no_such_picture");
  Art::Single("no_such_picture");
  Art::Sheet("no_such_picture", 2, 4);
  // Four requests through three different functions share one warning, so a picture missing in
  // every frame would not flood the log.
  EXPECT_EQ(log.Count("[Art] Missing texture: no_such_picture"), 1);
  EXPECT_EQ(s->texture, plat::Texture::WhiteTexture());
  EXPECT_EQ(s->texture->GetPixel(0, 0), (plat::Rgba8{255, 255, 255, 255}));

  // The painted glow is not an image of that name.
  SpritePtr glowImage = Art::Single("soft_glow");
  EXPECT_NE(glowImage, Art::Glow());
  EXPECT_EQ(log.Count("[Art] Missing texture: soft_glow"), 1);
}

// A folder of pictures standing in for the game's, as the resources' root while it lives.
class ArtFolder {
 public:
  // The old root is taken before SetRoot replaces it. The process id in the folder's name keeps
  // test binaries running side by side out of each other's files.
  ArtFolder() : _old(plat::Resources::Root()) {
    _root = std::filesystem::temp_directory_path() / ("mf-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root / "Art");
    plat::Resources::SetRoot(_root);
  }
  ~ArtFolder() {
    // The old root comes back before the folder goes, so the resources never point at a deleted
    // folder.
    plat::Resources::SetRoot(_old);
    std::filesystem::remove_all(_root);
  }
  // A w x h picture; its header may then claim another size.
  void Add(const std::string& name, int w, int h, int claimW = 0, int claimH = 0) {
    const auto file = _root / "Art" / (name + ".png");
    // A failed ASSERT leaves only this function; the test that called it carries on.
    ASSERT_TRUE(plat::WritePng(file, std::vector<plat::Rgba8>(size_t(w) * h, {200, 100, 50, 255}), w, h));
    if (!claimW) return;
    // Opening for both reading and writing keeps the file's contents, so the eight bytes below
    // replace the size in place.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // PNG stores width and height as four bytes each, highest byte first: 8192 becomes 0, 0, 32,
    // 0.
    const unsigned char size[8] = {uint8_t(claimW >> 24), uint8_t(claimW >> 16), uint8_t(claimW >> 8), uint8_t(claimW),
                                   uint8_t(claimH >> 24), uint8_t(claimH >> 16), uint8_t(claimH >> 8), uint8_t(claimH)};
    // The width starts at byte 16, after the 8-byte signature and the header chunk's 4-byte length
    // and 4-byte type.
    f.seekp(16);
    f.write(reinterpret_cast<const char*>(size), 8);
  }

 private:
  std::filesystem::path _old, _root;
};

// A picture larger than anything the game draws is refused from its header, prefetched or not,
// with one warning and the white stand-in; nothing of its size is allocated.
TEST_F(ArtTest, PicturesLargerThanTheGameDrawsAreRefusedBeforeDecoding) {
  ArtFolder art;
  art.Add("huge_ahead", 4, 4, 8192, 8192);
  // Together with the 2561 below this pins the limit on width: 2560 is accepted and one pixel more
  // is not.
  art.Add("largest", 2560, 16);
  // Capturing starts before Prefetch so that warnings raised by decoding ahead are counted too.
  plat::LogCapture log;
  Art::Prefetch(720);
  art.Add("huge_later", 4, 4, 2561, 100);  // not prefetched: loaded on first use
  EXPECT_EQ(Art::Tex("huge_ahead"), plat::Texture::WhiteTexture());
  EXPECT_EQ(Art::Tex("largest")->Width(), 2560) << "the backdrop's size is fine";
  EXPECT_EQ(Art::Tex("huge_later"), plat::Texture::WhiteTexture());
  Art::Tex("huge_ahead");
  // Two pictures, two warnings: asking for huge_ahead a second time adds none.
  EXPECT_EQ(log.Count("larger than the game ever draws"), 2);
  EXPECT_EQ(log.Count("8192x8192"), 1);
  EXPECT_EQ(log.Count("Missing texture"), 0);
}

// Without worker threads a picture is read for its size alone when made, and decoded when its
// pixels are first wanted; a header naming too large a picture is still refused at once.
TEST_F(ArtTest, WithoutWorkersPicturesDecodeWhenFirstWanted) {
  ArtFolder art;
  art.Add("deferred_small", 6, 4);
  art.Add("deferred_huge", 4, 4, 8192, 8192);
  plat::LogCapture log;
  plat::Later::SetWanted(true);
  const TexturePtr tex = Art::Tex("deferred_small");
  const TexturePtr huge = Art::Tex("deferred_huge");
  // Switched back before the checks, since the setting is global and a failed check must not leave
  // it on for later tests. The texture made meanwhile must still be undecoded.
  plat::Later::SetWanted(false);
  EXPECT_EQ(tex->Width(), 6);
  EXPECT_EQ(tex->Height(), 4);
  // This has to come before GetPixel, which makes the texture decode.
  EXPECT_FALSE(tex->HoldsPixels()) << "decoded before it is wanted";
  EXPECT_EQ(tex->GetPixel(5, 3), (plat::Rgba8{200, 100, 50, 255}));
  EXPECT_EQ(huge, plat::Texture::WhiteTexture());
  EXPECT_EQ(log.Count("larger than the game ever draws"), 1);
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory cannot live under an address-space limit
// Out of memory while a picture decodes ahead: the main thread hears of it, warns, and goes on
// with the white stand-in (it used to wait for the worker's answer for ever). This test runs
// itself again in a fresh process, whose address space it cuts to a little more than it uses.
TEST_F(ArtTest, DecodeThatRunsOutOfMemoryIsReportedNotWaitedFor) {
  constexpr const char* Filter = "--gtest_filter=ArtTest.DecodeThatRunsOutOfMemoryIsReportedNotWaitedFor";
  // The variable tells the two runs apart: without it this is the parent, which starts the child
  // and judges its exit status.
  if (!std::getenv("MF_ART_OUT_OF_MEMORY")) {
    const pid_t child = ::fork();
    // The child replaces itself with the same binary, filtered to this test. The alarm survives
    // exec, and 127 is reached only if exec fails, which the parent then sees as a failure.
    if (child == 0) {
      ::setenv("MF_ART_OUT_OF_MEMORY", "1", 1);
      ::alarm(60);  // a run that waits for ever ends, and fails, instead
      ::execl("/proc/self/exe", "test_art", Filter, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal, the alarm's included, did not exit normally and fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "the run out of memory died: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return;
  }
  ArtFolder art;
  // Written before the limit is set. Its pixels take 2560 x 1440 x 4 bytes, about 14 MiB, far more
  // than the 4 MiB left below.
  art.Add("backdrop", 2560, 1440);
  long pages = 0;
  // The first number in statm is the process's whole virtual size in pages, the quantity RLIMIT_AS
  // restricts.
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  // With no reading the limit would be a bare 4 MiB, so the test stops first.
  ASSERT_GT(pages, 0);
  rlimit small{};
  // The hard limit is lowered too, which an ordinary process cannot undo; that is why this happens
  // in a child that ends with the test.
  small.rlim_cur = small.rlim_max = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (4u << 20);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &small), 0);
  plat::LogCapture log;
  Art::Prefetch(1440);
  EXPECT_EQ(Art::Tex("backdrop"), plat::Texture::WhiteTexture());
  EXPECT_EQ(log.Count("Picture 'backdrop' left out"), 1) << (log.Lines().empty() ? "" : log.Lines().front());
}
#endif

TEST_F(ArtTest, SheetsCutTopRowFirstAndCachePerKey) {
  // player_roach is 96 x 70: three columns and two rows of 32-pixel frames.
  const auto& six = Art::Sheet("player_roach", 32, 10);
  // Ten frames were asked for but six fit, so the count is capped. It is asserted because the
  // lines below index up to 5.
  ASSERT_EQ(six.size(), 6u);
  // Rects count y from the bottom: the top row starts at 70 - 32 = 38, the next at 6, and the 6
  // pixels left over lie at the bottom edge.
  EXPECT_EQ(six[0]->rect, (plat::Rect{0, 38, 32, 32}));
  EXPECT_EQ(six[2]->rect, (plat::Rect{64, 38, 32, 32}));
  EXPECT_EQ(six[3]->rect, (plat::Rect{0, 6, 32, 32}));
  EXPECT_EQ(six[5]->name, "player_roach_5");
  EXPECT_EQ(six[0]->texture, Art::Tex("player_roach"));

  const auto& two = Art::Sheet("player_roach", 32, 2);
  EXPECT_EQ(two.size(), 2u);
  // The expected count belongs to the cache key; otherwise the shorter sheet would come back as
  // the longer one.
  EXPECT_NE(&two, &six);
  // Frames of 48 give two columns and one row.
  EXPECT_EQ(Art::Sheet("player_roach", 48, 10).size(), 2u);
  const auto& none = Art::Sheet("player_roach", 32, 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(&Art::Sheet("player_roach", 32, 0), &none);
  // The reference handed out first must still be good after more sheets were cached, since callers
  // may hold on to it.
  EXPECT_EQ(&Art::Sheet("player_roach", 32, 10), &six);
}

TEST_F(ArtTest, DestroyedTexturesAreLoadedAgain) {
  TexturePtr first = Art::Tex("food_egg");
  SpritePtr sprite = Art::Single("food_egg");
  // Both old pointers stay held to the end, so a new object cannot reuse an old address and the
  // inequality checks mean something.
  first->Destroy();
  EXPECT_TRUE(sprite->Destroyed());
  TexturePtr again = Art::Tex("food_egg");
  EXPECT_NE(again, first);
  EXPECT_FALSE(again->Destroyed());
  SpritePtr remade = Art::Single("food_egg");
  EXPECT_NE(remade, sprite);
  EXPECT_EQ(remade->texture, again);
}

// ---------------------------------------------------------------- Viz

class VizTest : public ArtTest {
 protected:
  // Declared before parent because members are built in this order: the scene exists by the time
  // the node is made.
  plat::Scene scene;
  plat::Node* parent = plat::NewNode("parent");
};

TEST_F(VizTest, MakeSizesThroughScaleAtTheParentsOrigin) {
  // Moving and turning the parent shows that the new node's zero position and rotation are local,
  // not world values.
  parent->SetLocalPosition({100, 50, 0});
  parent->SetLocalRotation(30);
  plat::SpriteRenderer* sr = Viz::Make(parent, Art::Glow(), {54, 54}, 29, std::nullopt, "shadow");
  plat::Node* n = sr->GetNode();
  EXPECT_EQ(n->Name(), "shadow");
  EXPECT_EQ(n->Parent(), parent);
  EXPECT_EQ(n->LocalPosition(), (plat::Vec3{0, 0, 0}));
  EXPECT_EQ(n->LocalRotation(), 0);
  // 54 / 128 is exactly 0.421875 in binary, so an exact comparison holds.
  EXPECT_EQ(n->LocalScale(), (plat::Vec3{0.421875f, 0.421875f, 1}));
  EXPECT_EQ(sr->sprite, Art::Glow());
  EXPECT_EQ(sr->sortingOrder, 29);
  EXPECT_EQ(sr->color, plat::Color::White());

  // A tint of alpha 0 must be applied as given; no tint at all is a separate case, told apart by
  // the optional.
  plat::Color tint{0.2f, 0.4f, 0.6f, 0};
  plat::SpriteRenderer* tinted = Viz::Make(parent, Art::White(), {1280, 720}, 11, tint, "dim");
  EXPECT_EQ(tinted->color, tint);
  EXPECT_EQ(tinted->GetNode()->LocalScale(), (plat::Vec3{160, 90, 1}));

  Viz::SetSize(sr, {128, 0});
  // A wanted size of 0 gives scale 0. The fallback to 1 looks at the sprite's bounds, not at the
  // size asked for.
  EXPECT_EQ(n->LocalScale(), (plat::Vec3{1, 0, 1}));
}

TEST_F(VizTest, AbsentSpritesKeepScaleOne) {
  plat::SpriteRenderer* none = Viz::Make(parent, nullptr, {40, 40}, 5, std::nullopt, "empty");
  EXPECT_EQ(none->GetNode()->LocalScale(), (plat::Vec3{1, 1, 1}));
  Viz::SetSize(none, {10, 10});
  EXPECT_EQ(none->GetNode()->LocalScale(), (plat::Vec3{1, 1, 1}));
  Viz::SetSize(nullptr, {10, 10});

  plat::SpriteRenderer* sr = Viz::Make(parent, Art::Dot(), {16, 8}, 66, std::nullopt, "eye");
  sr->sprite = nullptr;
  Viz::SetSize(sr, {64, 64});
  // Still 16 / 32 and 8 / 32 from Make: with the sprite gone, SetSize returns before touching the
  // scale.
  EXPECT_EQ(sr->GetNode()->LocalScale(), (plat::Vec3{0.5f, 0.25f, 1}));
}

TEST_F(VizTest, MakeArtNamesTheNodeAfterItsImageAndCoversTheSize) {
  plat::LogCapture log;
  struct Case {
    const char* name;
    plat::Vec2 size;
  };
  for (const Case& c : {Case{"player_roach", {48, 35}}, Case{"no_such_cover", {120, 80}}}) {
    SCOPED_TRACE(c.name);
    plat::SpriteRenderer* sr = Viz::MakeArt(parent, c.name, c.size, 45);
    EXPECT_EQ(sr->GetNode()->Name(), c.name);
    EXPECT_EQ(sr->sprite, Art::Single(c.name));
    plat::Vec2 bounds = sr->sprite->BoundsSize();
    plat::Vec3 s = sr->GetNode()->LocalScale();
    EXPECT_FLOAT_EQ(bounds.x * s.x, c.size.x);
    EXPECT_FLOAT_EQ(bounds.y * s.y, c.size.y);
  }
  // MakeArt and the direct call to Single both asked for the missing picture, yet it is reported
  // once.
  EXPECT_EQ(log.Count("Missing texture: no_such_cover"), 1);
}

}  // namespace
