// The shipped pictures, icon and music: present, decodable and shaped the way
// the game draws them. Sprites are stretched to fixed world sizes, so a wrong
// aspect or a picture lost in a big empty canvas shows up as a squashed or
// shrunken object on the counter; the music must loop on whole bars without
// a click.
#include <gtest/gtest.h>

#include <png.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef MF_SOURCE_DIR
#define MF_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

fs::path AssetRoot() { return fs::path(MF_SOURCE_DIR) / "assets"; }

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // row-major, top row first
  unsigned char Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// Full decode through libpng's simplified API; false when the file is not a PNG.
bool LoadPng(const fs::path& file, Picture& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

struct DrawnAs {
  const char* name;
  float w, h;  // world units the game stretches the picture to
};

// Every painted image the game asks for, at the size it draws it.
const DrawnAs Pictures[] = {
    {"kitchen_counter_bg", 1280, 720},
    {"exit_wall_crack", 86, 81.2f},
    {"flyswatter_weapon", 92.8f, 73.03704f},
    {"player_roach", 48, 35},
    {"roach_decoy", 42, 26},
    {"food_chili", 67, 93},
    {"food_egg_pair", 35, 74},
    {"food_potato", 187, 131},
    {"food_greens", 147, 128},
    {"food_tofu", 81, 76},
    {"food_egg_basket", 196, 197},
    {"food_egg", 32, 26},
    {"cover_chili_bowl", 52, 51},
    {"cover_rice_bowl", 74, 74},
    {"cover_salt_bowl", 46, 62},
    {"cover_oil_bowl", 56, 55},
    {"cover_cutting_board", 218, 198},
    {"cover_bottles", 118, 102},
    {"cover_stove_wok", 250, 332},
    {"cover_seasoning", 108, 50},
    {"player_roach_outline", 52, 39},
    {"chef_eye", 54, 47},
    {"chef_pupil", 24, 24},
    {"chef_brow", 40, 6},
    {"chef_lid", 56, 24},
    {"food_sparkle", 16, 16},
    {"food_glow", 64, 64},
    {"ui_board", 96, 96},
    {"ui_paper", 64, 64},
    {"ui_shadow", 96, 96},
    {"ui_button_primary", 64, 64},
    {"ui_button_primary_down", 64, 64},
    {"ui_button_secondary", 64, 64},
    {"ui_button_secondary_down", 64, 64},
    {"ui_focus", 64, 64},
    {"ui_star", 64, 64},
    {"ui_star_socket", 64, 64},
    {"hud_shelf", 64, 32},
    {"hud_pod", 32, 32},
    {"hud_clock", 32, 32},
    {"hud_belly", 32, 32},
    {"hud_coin", 32, 32},
    {"hud_pause", 22, 26},
    {"hud_ring", 32, 32},
    {"kitchen_wall_top", 1280, 440},
    {"kitchen_counter_front", 1280, 440},
    {"kitchen_side_left", 660, 736},
    {"kitchen_side_right", 660, 736},
    {"dress_candle", 40, 64},
    // The title lettering, drawn at its own size (the start card only shrinks it to fit).
    {"logo_zh", 316, 90},
    {"logo_en", 446, 89},
};

TEST(GamePictures, EachDecodesWithTheAspectItIsDrawnAt) {
  for (const DrawnAs& p : Pictures) {
    SCOPED_TRACE(p.name);
    fs::path file = AssetRoot() / "Art" / (std::string(p.name) + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    Picture pic;
    std::string error;
    ASSERT_TRUE(LoadPng(file, pic, error)) << error;
    ASSERT_GT(pic.width, 0);
    ASSERT_GT(pic.height, 0);
    float aspect = float(pic.width) / float(pic.height);
    float wanted = p.w / p.h;
    EXPECT_NEAR(aspect / wanted, 1.0f, 0.03f) << pic.width << "x" << pic.height;
    // Sharp on a high-DPI window: at least the on-screen size in pixels.
    EXPECT_GE(pic.width, int(p.w));
  }
}

// The game scales the whole image to the draw size, so the drawing must reach
// the edges of its box or the object looks smaller than it is.
TEST(GamePictures, SpritesFillTheirBox) {
  for (const DrawnAs& p : Pictures) {
    SCOPED_TRACE(p.name);
    Picture pic;
    std::string error;
    ASSERT_TRUE(LoadPng(AssetRoot() / "Art" / (std::string(p.name) + ".png"), pic, error)) << error;
    int minX = pic.width, minY = pic.height, maxX = -1, maxY = -1;
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x) {
        if (pic.Alpha(x, y) < 32) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    ASSERT_GE(maxX, 0) << "picture is empty";
    EXPECT_GE(float(maxX - minX + 1) / pic.width, 0.9f);
    EXPECT_GE(float(maxY - minY + 1) / pic.height, 0.9f);
  }
}

// The backdrop and the scenery round it are the screen's ground: a see-through pixel shows black.
TEST(GamePictures, BackdropCoversTheWholeScreen) {
  for (const char* name :
       {"kitchen_counter_bg", "kitchen_wall_top", "kitchen_counter_front", "kitchen_side_left", "kitchen_side_right"}) {
    SCOPED_TRACE(name);
    Picture pic;
    std::string error;
    ASSERT_TRUE(LoadPng(AssetRoot() / "Art" / (std::string(name) + ".png"), pic, error)) << error;
    int seeThrough = 0;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) seeThrough += pic.Alpha(x, y) < 255;
    EXPECT_EQ(seeThrough, 0);
  }
}

// The small copies stand in for their pictures on ordinary screens: each must be exactly half
// its picture and show the same thing (a copy left behind after a picture was redrawn would not).
TEST(GamePictures, SmallCopiesAreTheirPicturesAtHalfSize) {
  int copies = 0;
  for (const auto& e : fs::directory_iterator(AssetRoot() / "Art" / "1x")) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    Picture small, full;
    std::string error;
    ASSERT_TRUE(LoadPng(e.path(), small, error)) << error;
    ASSERT_TRUE(LoadPng(AssetRoot() / "Art" / name, full, error)) << "no picture for this copy: " << error;
    ASSERT_EQ(small.width * 2, full.width);
    ASSERT_EQ(small.height * 2, full.height);
    // Mean difference per channel, weighted by alpha (clear pixels have no colour to speak of),
    // from the picture box-filtered to half size.
    auto weighted = [](const Picture& p, int x, int y, int c) {
      const unsigned char* px = &p.rgba[(size_t(y) * p.width + x) * 4];
      return c == 3 ? double(px[3]) : px[c] * px[3] / 255.0;
    };
    double diff = 0;
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x)
        for (int c = 0; c < 4; ++c) {
          double box = 0;
          for (int d = 0; d < 4; ++d) box += weighted(full, 2 * x + d % 2, 2 * y + d / 2, c) / 4;
          diff += std::abs(box - weighted(small, x, y, c));
        }
    const double mean = diff / (double(small.width) * small.height * 4);
    EXPECT_LT(mean, 8.0);  // thin strokes drawn small differ most: about 4 of 255
    ++copies;
  }
  EXPECT_GE(copies, int(std::size(Pictures)));  // every picture drawn has one
}

TEST(GamePictures, WindowIconIsSquare256) {
  Picture pic;
  std::string error;
  ASSERT_TRUE(LoadPng(AssetRoot() / "Icon" / "midnight-forage.png", pic, error)) << error;
  EXPECT_EQ(pic.width, 256);
  EXPECT_EQ(pic.height, 256);
}

// ---------------------------------------------------------------- music

struct Track {
  int rate = 0;
  std::map<std::string, std::string> comments;
  std::vector<float> mono;
};

bool LoadOgg(const fs::path& file, Track& out) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (!v) return false;
  stb_vorbis_info info = stb_vorbis_get_info(v);
  out.rate = int(info.sample_rate);
  stb_vorbis_comment c = stb_vorbis_get_comment(v);
  for (int i = 0; i < c.comment_list_length; ++i) {
    std::string kv = c.comment_list[i];
    size_t eq = kv.find('=');
    if (eq != std::string::npos) out.comments[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  std::vector<float> frame(4096 * size_t(info.channels));
  for (;;) {
    int n = stb_vorbis_get_samples_float_interleaved(v, info.channels, frame.data(), int(frame.size()));
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int ch = 0; ch < info.channels; ++ch) sum += frame[size_t(i) * info.channels + ch];
      out.mono.push_back(sum / float(info.channels));
    }
  }
  stb_vorbis_close(v);
  return true;
}

class GameMusic : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded = LoadOgg(AssetRoot() / "Audio" / "bgm_kitchen_heist.ogg", track); }
  static inline Track track;
  static inline bool loaded = false;
};

TEST_F(GameMusic, LoopsOnWholeBarsOfItsTempo) {
  ASSERT_TRUE(loaded);
  ASSERT_EQ(track.rate, 44100);
  ASSERT_TRUE(track.comments.count("BPM"));
  ASSERT_TRUE(track.comments.count("BARS"));
  ASSERT_TRUE(track.comments.count("BEATS_PER_BAR"));
  double bpm = std::atof(track.comments["BPM"].c_str());
  int bars = std::atoi(track.comments["BARS"].c_str());
  int beats = std::atoi(track.comments["BEATS_PER_BAR"].c_str());
  ASSERT_GT(bpm, 0.0);
  ASSERT_GT(bars, 0);
  ASSERT_GT(beats, 0);

  double samplesPerBar = track.rate * 60.0 / bpm * beats;
  double barsHeard = double(track.mono.size()) / samplesPerBar;
  EXPECT_EQ(std::lround(barsHeard), bars);
  // Within a couple of samples of the bar line, or the beat drifts each loop.
  EXPECT_NEAR(double(track.mono.size()), bars * samplesPerBar, 2.0);
  double seconds = double(track.mono.size()) / track.rate;
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 60.0);
}

TEST_F(GameMusic, SeamIsNoBiggerThanAnOrdinaryStepAndPeaksStayUnderMinusOneDb) {
  ASSERT_TRUE(loaded);
  const std::vector<float>& s = track.mono;
  ASSERT_GT(s.size(), 1000u);
  std::vector<float> steps(s.size() - 1);
  float peak = 0.0f;
  for (size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
  for (float v : s) peak = std::max(peak, std::fabs(v));
  std::sort(steps.begin(), steps.end());
  float p999 = steps[size_t(0.999 * double(steps.size() - 1))];
  float seam = std::fabs(s.back() - s.front());
  EXPECT_LT(seam, p999);
  EXPECT_LT(peak, std::pow(10.0f, -1.0f / 20.0f));
  // Not silent either: a track under the effects, not a whisper.
  double sum = 0.0;
  for (float v : s) sum += double(v) * v;
  EXPECT_GT(10.0 * std::log10(sum / double(s.size())), -30.0);
}

}  // namespace
