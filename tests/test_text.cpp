// Text: font resolution and fallback, glyph cache, wrapping, size tags, alignment, drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_config.h"
#include "data/text.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/text/text.h"
#include "platform/text/utf8.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

constexpr const char* Sample = "暗夜觅食记得分开始游戏";
const fs::path SystemCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Points the asset root at a folder of our choosing for one test.
class AssetRoot {
 public:
  explicit AssetRoot(const std::string& name) : _saved(Resources::Root()) {
    _dir = fs::temp_directory_path() / (name + "-" + std::to_string(SDL_GetTicks64()));
    fs::create_directories(_dir / "Fonts");
    Resources::SetRoot(_dir);
  }
  ~AssetRoot() {
    Resources::SetRoot(_saved);
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  const fs::path& Dir() const { return _dir; }

 private:
  fs::path _saved, _dir;
};

// A software renderer on an RGBA surface, for pixel readback. The fonts' textures go first.
struct Canvas {
  FontLibrary& fonts;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 160, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  explicit Canvas(FontLibrary& library) : fonts(library) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
  }
  ~Canvas() {
    fonts.ReleaseTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  const uint8_t* Pixel(int x, int y) const {
    return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  }
};

std::string LineText(std::string_view text, const TextLine& line) {
  return std::string(text.substr(size_t(line.begin), size_t(line.end - line.begin)));
}

std::vector<std::string> LineTexts(std::string_view text, const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.Lines()) out.push_back(LineText(text, line));
  return out;
}

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library = new FontLibrary();
    font = library->FromSystemName("Noto Sans CJK SC", Sample);
  }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  void SetUp() override { ASSERT_NE(font, nullptr) << "Noto Sans CJK SC must be installed (scripts/setup.sh)"; }

  TextStyle Style(float size, TextAlign align = TextAlign::UpperLeft, bool wrap = true) const {
    return TextStyle{font, size, 1, false, align, wrap, true};
  }

  static inline FontLibrary* library = nullptr;
  static inline Font* font = nullptr;
};

}  // namespace

// ---- font resolution ----------------------------------------------------------------------

TEST(FontResolution, InstalledCjkFaceStandsForTheResource) {
  AssetRoot root("mf-text-empty");  // no font file: the installed face must stand in
  LogCapture log;
  FontLibrary library;
  Font* font = library.Resolve(GameConfig::UiFont());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Source(), FontSource::Resource);
  EXPECT_EQ(font->Name(), "Noto Sans CJK SC");  // read back from the opened face: the index is right
  EXPECT_TRUE(font->Covers(std::string(Sample) + "★☆♪♫·…！："));
  ASSERT_TRUE(font->Bold().has_value());
  EXPECT_EQ(font->Bold()->family, "Noto Sans CJK SC");
  EXPECT_EQ(font->Bold()->style, "Bold");
  EXPECT_NE(font->Bold()->path, font->Regular().path);
  EXPECT_FALSE(log.Contains("missing"));
}

// The bundled font shows every text in both languages, and English gets no CJK-wide glyph (the
// font's curly quote and ellipsis are a full em wide and would gape in a Latin word; the middle
// dot stands between spaces as a separator, where its width does no harm).
TEST(FontResolution, BundledFontCoversEveryTextAndEnglishStaysNarrow) {
  FontLibrary library;
  Font* font = library.LoadResource(GameConfig::UiFont());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Regular().path.parent_path(), Resources::Root() / "Fonts");  // the subset, not the stand-in
  GlyphAtlas& atlas = font->Atlas(40, false);
  const int em = atlas.Get(U'字').advance;
  const auto shown = [](std::string_view text) {  // line breaks have no glyph
    std::string s(text);
    std::erase(s, '\n');
    return s;
  };
  for (const TextEntry& e : Text::Entries()) {
    EXPECT_TRUE(font->Covers(shown(e.zh))) << e.id;
    EXPECT_TRUE(font->Covers(shown(e.en))) << e.id;
    const std::string en = shown(e.en);
    if (e.en == e.zh) continue;  // a language named in itself
    for (size_t i = 0; i < en.size();) {
      const char32_t cp = DecodeUtf8(en, i);
      if (cp == U'·') continue;
      EXPECT_LT(atlas.Get(cp).advance, em) << e.id << ": U+" << std::hex << uint32_t(cp) << " is CJK-wide";
    }
  }
  library.ReleaseTextures();
}

TEST(FontResolution, CollectionInAssetsUsesItsSimplifiedChineseFace) {
  ASSERT_TRUE(fs::exists(SystemCjk));
  AssetRoot root("mf-text-assets");
  fs::create_symlink(SystemCjk, root.Dir() / "Fonts" / "NotoSansSC-Regular.ttc");
  FontLibrary library;
  Font* font = library.Resolve(GameConfig::UiFont());
  EXPECT_EQ(font->Source(), FontSource::Resource);
  EXPECT_EQ(font->Regular().path, root.Dir() / "Fonts" / "NotoSansSC-Regular.ttc");
  EXPECT_EQ(font->Regular().index, 2);    // face 0 of the collection is the Japanese one
  ASSERT_TRUE(font->Bold().has_value());  // no "-Bold" file beside it: the installed bold face
  EXPECT_EQ(font->Bold()->style, "Bold");
}

TEST(FontResolution, MatchesWithoutTheGameCharactersAreRejected) {
  // fontconfig answers "Arial" with some font, but that font has no Chinese glyphs.
  EXPECT_TRUE(FontLibrary::MatchSystemFont("Arial", "Score 0").has_value());
  std::string rejected;
  EXPECT_FALSE(FontLibrary::MatchSystemFont("Arial", Sample, &rejected).has_value());
  EXPECT_FALSE(rejected.empty());

  struct Case {
    std::vector<std::string> names;
    std::string language;
    FontSource expected;
  };
  const Case cases[] = {
      {{"Arial", "Noto Sans CJK SC"}, "", FontSource::SystemName},
      {{"Arial", "Segoe UI"}, "zh-cn", FontSource::Language},
      {{"Arial"}, "", FontSource::Builtin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.back() + " / " + c.language);
    LogCapture log;
    FontLibrary library;
    Font* font = library.Resolve(
        {.resource = "Fonts/NoSuchFont", .systemNames = c.names, .language = c.language, .coverage = Sample});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Source(), c.expected);
    EXPECT_EQ(font->Covers(Sample), c.expected != FontSource::Builtin);
    EXPECT_EQ(log.Count("missing"), 1);
    EXPECT_TRUE(log.Contains("Arial"));
  }
}

TEST(FontResolution, BuiltinFontStillDrawsLabels) {
  FontLibrary library;
  Font* font = library.Builtin();
  TextLayout layout;
  const std::string text = "Score 42 暗";
  LayoutText(text, {font, 20, 1, false, TextAlign::MiddleCenter, true, true}, {200, 60}, layout);
  EXPECT_EQ(layout.Quads().size(), 8u);  // seven letters and digits, one box for the CJK character

  Canvas canvas(library);
  DrawTextLayout(canvas.renderer, layout, {10, 10}, Color::White());
  Rect b = layout.Bounds();
  int inside = 0, outside = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) {
      if (canvas.Pixel(x, y)[3] == 0) continue;
      bool in = x >= 10 + b.x - 2 && x < 10 + b.x + b.w + 2 && y >= 10 + b.y - 2 && y < 10 + b.y + b.h + 2;
      ++(in ? inside : outside);
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// ---- layout -------------------------------------------------------------------------------

TEST_F(TextTest, WrapsBetweenCjkCharactersAtSpacesAndAtNewlines) {
  const float em = MeasureText("字", Style(20)).x;
  const float alphaBeta = MeasureText("alpha beta", Style(20)).x;
  struct Case {
    std::string text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"暗夜觅食记得分开始游戏", 4.5f * em, true, {"暗夜觅食", "记得分开", "始游戏"}},
      {"alpha beta gamma", alphaBeta + 2, true, {"alpha beta", "gamma"}},
      {"alpha beta gamma", 10, false, {"alpha beta gamma"}},
      {"你好世界，再见", 4.5f * em, true, {"你好世", "界，再见"}},  // "，" never starts a line
      {"一\n\n二", 300, true, {"一", "", "二"}},
      {"abc\n", 300, true, {"abc", ""}},
      {"跑 run 跑跑", 3.2f * em, true, {"跑 run", "跑跑"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    TextStyle style = Style(20);
    style.wrap = c.wrap;
    LayoutText(c.text, style, {c.width, 100}, layout);
    EXPECT_EQ(LineTexts(c.text, layout), c.lines);
    for (const TextLine& line : layout.Lines()) EXPECT_TRUE(!c.wrap || line.width <= c.width) << line.width;
  }
}

TEST_F(TextTest, WordWiderThanTheBoxIsSplitInside) {
  const std::string text = "a extraordinarily";
  const float width = MeasureText("extra", Style(20)).x;
  TextLayout layout;
  LayoutText(text, Style(20), {width, 100}, layout);
  std::vector<std::string> lines = LineTexts(text, layout);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a");
  std::string rest;
  for (size_t i = 1; i < lines.size(); ++i) rest += lines[i];
  EXPECT_EQ(rest, "extraordinarily");
  for (const TextLine& line : layout.Lines()) EXPECT_LE(line.width, width);
}

TEST_F(TextTest, SizeTagLaysOutLargerOnOneBaseline) {
  const std::string text = "字<size=28>字</size>字";
  TextStyle style = Style(14);
  style.scale = 2;  // the tag's size is in the same units and scales with the label
  TextLayout layout;
  LayoutText(text, style, {400, 200}, layout);
  ASSERT_EQ(layout.Quads().size(), 3u);
  ASSERT_EQ(layout.Lines().size(), 1u);
  const auto& q = layout.Quads();
  EXPECT_NEAR(float(q[1].h) / float(q[0].h), 2.0f, 0.25f);
  EXPECT_EQ(q[0].h, q[2].h);
  EXPECT_EQ(layout.Lines()[0].height, font->Atlas(56, false).Metrics().lineSkip);
  EXPECT_NEAR(float(q[1].y + q[1].h), float(q[0].y + q[0].h), 4.0f);  // bottoms sit on the baseline
  EXPECT_GT(q[0].y, q[1].y);
  float expected = MeasureText("字字", style).x + MeasureText("字", {font, 28, 2, false}).x;
  EXPECT_EQ(layout.Bounds().w, expected);
}

TEST_F(TextTest, SmallestSizeFloorsTheTextAndItsTaggedRuns) {
  TextStyle style = Style(8);
  style.minPixels = 12;
  EXPECT_EQ(PixelSize(style), 12);
  TextLayout floored, plain;
  LayoutText("字<size=5>字</size>字<size=30>字</size>", style, {400, 200}, floored);
  LayoutText("字字字<size=30>字</size>", Style(12), {400, 200}, plain);
  ASSERT_EQ(floored.Quads().size(), 4u);
  ASSERT_EQ(plain.Quads().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(floored.Quads()[i].h, plain.Quads()[i].h) << i;  // larger runs keep their size
  style.size = 20;
  EXPECT_EQ(PixelSize(style), 20);
}

TEST_F(TextTest, MalformedOrUnknownTagsShowAsPlainText) {
  const char* texts[] = {"<size=abc>x</size>", "<size=20>never closed", "stray</size> close",  "<b>bold</b>",
                         "<size=>x</size>",    "<size=20x</size>",      "<size=0>x</size>",    "<size=1.2.3>x</size>",
                         "<<size=20>",         "cut \xE6\x9A",          "<size=99999>x</size>"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TextStyle rich = Style(16), plain = Style(16);
    plain.richText = false;
    TextLayout a, b;
    LayoutText(text, rich, {2000, 100}, a);
    LayoutText(text, plain, {2000, 100}, b);
    ASSERT_EQ(a.Quads().size(), b.Quads().size());
    EXPECT_EQ(a.Bounds(), b.Bounds());
    size_t visible = 0;
    for (size_t i = 0; i < std::string_view(text).size();) visible += DecodeUtf8(text, i) != ' ';
    EXPECT_EQ(a.Quads().size(), visible);
  }
  // A matched pair still applies; only the extra close shows.
  TextLayout layout;
  LayoutText("<size=32>a</size></size>", Style(16), {2000, 100}, layout);
  EXPECT_EQ(layout.Quads().size(), 1u + 7u);
}

TEST_F(TextTest, NineAlignmentsPlaceTheBlock) {
  const Vec2 box{300, 120};
  const Vec2 size = MeasureText("对齐", Style(20));
  const float xs[] = {0, std::floor((box.x - size.x) / 2 + 0.5f), box.x - size.x};
  const float ys[] = {0, std::floor((box.y - size.y) / 2 + 0.5f), box.y - size.y};
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    TextLayout layout;
    LayoutText("对齐", Style(20, TextAlign(a)), box, layout);
    EXPECT_EQ(layout.Bounds(), (Rect{xs[a % 3], ys[a / 3], size.x, size.y}));
  }
  // Each line is aligned on its own; a block taller than the box overflows, still aligned.
  TextLayout layout;
  LayoutText("一\n一二三", Style(20, TextAlign::LowerRight), {box.x, 10}, layout);
  ASSERT_EQ(layout.Lines().size(), 2u);
  EXPECT_EQ(layout.Lines()[0].x + layout.Lines()[0].width, int(box.x));
  EXPECT_EQ(layout.Lines()[1].x + layout.Lines()[1].width, int(box.x));
  EXPECT_EQ(layout.Bounds().y + layout.Bounds().h, 10);
  EXPECT_LT(layout.Bounds().y, 0);
}

// ---- cache and drawing --------------------------------------------------------------------

TEST_F(TextTest, SecondLayoutAndDrawRenderNothingNew) {
  Canvas canvas(*library);
  const std::string text = "得分 1234 <size=30>饱食</size>";
  TextStyle style = Style(18);
  GlyphAtlas& base = font->Atlas(18, false);
  GlyphAtlas& big = font->Atlas(30, false);
  TextLayout layout;
  LayoutText(text, style, {400, 100}, layout);
  DrawTextLayout(canvas.renderer, layout, {0, 0}, Color::White());
  int rendered = base.GlyphsRendered() + big.GlyphsRendered();
  int uploads = base.Page(0).Uploads() + big.Page(0).Uploads();

  LayoutText(text, style, {400, 100}, layout);
  DrawTextLayout(canvas.renderer, layout, {0, 0}, Color::White());
  EXPECT_EQ(base.GlyphsRendered() + big.GlyphsRendered(), rendered);
  EXPECT_EQ(base.Page(0).Uploads() + big.Page(0).Uploads(), uploads);
}

TEST(GlyphAtlas, GrowingKeepsEarlierGlyphs) {
  FontLibrary library;
  Font* font = library.FromSystemName("Noto Sans CJK SC", Sample);
  ASSERT_NE(font, nullptr);
  GlyphAtlas& atlas = font->Atlas(40, false);
  const Glyph first = atlas.Get(U'暗');
  std::vector<uint8_t> before;
  for (int y = 0; y < first.h; ++y)
    for (int x = 0; x < first.w; ++x) before.push_back(first.page->CoverageAt(first.x + x, first.y + y));
  int side = first.page->Width();
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 1500; ++cp) atlas.Get(cp);
  EXPECT_GT(first.page->Width(), side);

  std::vector<uint8_t> after;
  for (int y = 0; y < first.h; ++y)
    for (int x = 0; x < first.w; ++x) after.push_back(first.page->CoverageAt(first.x + x, first.y + y));
  EXPECT_EQ(after, before);
  EXPECT_EQ(atlas.Get(U'暗').page, first.page);
}

// Every pixel size shares one opened face per weight: glyphs asked for in turn at different sizes
// and weights must each come out as a library that only ever saw that size draws them.
TEST(GlyphAtlas, SizesSharingAFaceStayApart) {
  struct Ask {
    int size;
    bool bold;
  };
  const Ask asks[] = {{20, false}, {44, false}, {20, true}, {44, true}, {20, false}};
  FontLibrary shared;
  Font* font = shared.FromSystemName("Noto Sans CJK SC", Sample);
  ASSERT_NE(font, nullptr);
  for (const Ask& a : asks) {
    FontLibrary alone;
    Font* fresh = alone.FromSystemName("Noto Sans CJK SC", Sample);
    ASSERT_NE(fresh, nullptr);
    for (char32_t cp : {U'暗', U'W'}) {
      const Glyph& got = font->Atlas(a.size, a.bold).Get(cp);
      const Glyph& want = fresh->Atlas(a.size, a.bold).Get(cp);
      EXPECT_EQ(got.advance, want.advance) << a.size << (a.bold ? " bold" : "");
      EXPECT_EQ(got.w, want.w) << a.size << (a.bold ? " bold" : "");
      EXPECT_EQ(got.h, want.h) << a.size << (a.bold ? " bold" : "");
    }
    EXPECT_EQ(font->Atlas(a.size, a.bold).Metrics().lineSkip, fresh->Atlas(a.size, a.bold).Metrics().lineSkip);
  }
}

// A window dragged through many sizes asks for many pixel sizes: atlases of sizes gone are
// dropped, and a layout made before a drop lays out again instead of drawing freed pages.
TEST(GlyphAtlas, SweepingSizesKeepsAtlasesBoundedAndLayoutsValid) {
  FontLibrary library;
  Font* font = library.FromSystemName("Noto Sans CJK SC", Sample);
  ASSERT_NE(font, nullptr);
  Canvas canvas(library);
  const TextStyle first{font, 24, 1, false, TextAlign::UpperLeft, false, true};
  TextLayout kept;
  LayoutText(Sample, first, {0, 0}, kept);
  const std::vector<GlyphQuad> before = kept.Quads();
  size_t peak = 0;
  for (int px = 25; px <= 200; ++px) {
    TextLayout layout;
    LayoutText(Sample, {font, float(px), 1, px % 2 == 0, TextAlign::UpperLeft, false, true}, {0, 0}, layout);
    DrawTextLayout(canvas.renderer, layout, {0, 0}, Color::White());
    peak = std::max(peak, font->AtlasBytes());
  }
  EXPECT_LT(font->AtlasCount(), 200 - 25);
  EXPECT_LE(peak, Font::AtlasBudget + (8u << 20)) << "one large size past the budget at most";
  ASSERT_TRUE(kept.Stale());
  LayoutText(Sample, first, {0, 0}, kept);
  EXPECT_FALSE(kept.Stale());
  ASSERT_EQ(kept.Quads().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(kept.Quads()[i].x, before[i].x);
    EXPECT_EQ(kept.Quads()[i].w, before[i].w);
  }
}

// At a huge window's text sizes one new atlas passes the budget. Before two frames have begun no
// atlas counts as recent, so a size met mid-text could free the atlas the text began with (and
// still pointed at): the mute label's <size=9> on the first frame at 10240x5760.
TEST(GlyphAtlas, SizeMetMidTextNeverFreesAnAtlasTheTextUses) {
  FontLibrary library;
  Font* font = library.FromSystemName("Noto Sans CJK SC", Sample);
  ASSERT_NE(font, nullptr);
  Canvas canvas(library);
  for (float scale : {8.0f, 10.0f, 12.0f}) {
    SCOPED_TRACE(scale);
    TextLayout layout;
    const TextStyle style{font, 24, scale, false, TextAlign::UpperLeft, true, true};
    LayoutText("音乐<size=9>开</size>暗夜<size=14>觅食</size>记", style, {0, 0}, layout);
    EXPECT_FALSE(layout.Stale()) << "laid out against atlases that are gone";
    EXPECT_EQ(layout.Lines().size(), 1u);
    DrawTextLayout(canvas.renderer, layout, {0, 0}, Color::White());
  }
}

TEST_F(TextTest, DrawPutsEachPassWhereItsQuadsAre) {
  Canvas canvas(*library);
  TextLayout layout;
  LayoutText("暗", Style(32), {64, 64}, layout);
  ASSERT_EQ(layout.Quads().size(), 1u);
  const GlyphQuad q = layout.Quads()[0];
  const TextPass passes[] = {{{4, 0}, {0, 0, 1, 1}}, {{0, 0}, {1, 0, 0, 1}}};  // blue shadow, then red
  DrawTextLayout(canvas.renderer, layout, Affine2{1, 0, 0, 1, 10, 20}, passes);

  int red = 0, blue = 0, stray = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* p = canvas.Pixel(x, y);
      if (p[3] == 0) continue;
      bool inRed = x >= 10 + q.x && x < 10 + q.x + q.w && y >= 20 + q.y && y < 20 + q.y + q.h;
      bool inBlue = x >= 14 + q.x && x < 14 + q.x + q.w && y >= 20 + q.y && y < 20 + q.y + q.h;
      if (!inRed && !inBlue) ++stray;
      red += p[0] > 200 && p[2] < 50;
      blue += p[2] > 200 && p[0] < 50;
      EXPECT_EQ(p[1], 0);
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 10);  // the red copy is drawn last, so only the shadow's right edge stays blue
  EXPECT_EQ(stray, 0);
}
