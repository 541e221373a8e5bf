// Scripted movie takes: a fixed 1/30 s step per frame, numbered PNG frames, steering by script.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "capture/movie_writer.h"
#include "game/game_manager.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/render/png_io.h"
#include "platform/render/readback.h"
#include "platform/system/files.h"
#include "platform/time.h"

namespace fs = std::filesystem;

// Returns string literals, so the pointer stays valid for good; a value outside the enum gives
// "-".
const char* GameManager::ChefStateName(ChefState s) {
  switch (s) {
    case ChefState::Unaware: return "Unaware";
    case ChefState::Suspicious: return "Suspicious";
    case ChefState::Searching: return "Searching";
    case ChefState::Pursuit: return "Pursuit";
  }
  return "-";
}

namespace {
// The division is done in double: at 30 frames a second, 50 frames give "1.67", not "1.00".
std::string Seconds2(int frames) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", frames / static_cast<double>(GameManager::MovieFps));
  return buf;
}
}  // namespace

// Ten characters is "f", five digits and ".png". Longer names pass too, since %05d grows beyond
// 99999, as in f100000.png.
bool GameManager::IsFrameFileName(const std::string& name) {
  // Only the names this tool writes: other files in the folder ("family.png") are the user's.
  if (name.size() < 10 || name.front() != 'f' || !name.ends_with(".png")) return false;
  // The bound leaves out the extension: in f00012.png i runs from 1 to 5.
  for (size_t i = 1; i + 4 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Only calls that report errors as values: a path the system refuses must not throw out of a routine.
bool GameManager::CaptureFolderReady(const std::string& folder, const char* what, bool clearFrames) {
  std::error_code ec;
  const fs::path dir = plat::PathFromUtf8(folder);
  fs::create_directories(dir, ec);
  if (!ec && clearFrames) {
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      // Kept apart from ec, so a single stubborn file does not end the loop or condemn the folder.
      std::error_code fileEc;
      if (IsFrameFileName(plat::PathToUtf8(it->path().filename())) && it->is_regular_file(fileEc))
        fs::remove(it->path(), fileEc);
    }
  }
  std::string reason = ec ? ec.message() : "";
  if (reason.empty()) {
    // Only opening a file shows that the folder takes writes; the probe is removed again whatever
    // the outcome.
    const fs::path probe = dir / ".midnight-forage-write-test";
    std::FILE* f = plat::OpenFile(probe, "wb");
    if (!f) reason = std::strerror(errno);
    if (f && std::fclose(f) != 0) reason = "the folder is not writable";
    fs::remove(probe, ec);
  }
  if (reason.empty()) return true;
  std::fprintf(stderr, "midnight-forage: cannot write %s to '%s': %s\n", what, folder.c_str(), reason.c_str());
  if (auto* app = plat::App::Instance()) app->Quit(2);
  return false;
}

// Zero padding makes the names sort in frame order up to frame 99999.
std::string GameManager::FrameFileName(int frame) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "f%05d.png", frame);
  return buf;
}

// Gives the first match, or nullptr when the current level has no such food.
FoodItem* GameManager::FoodById(const std::string& id) const {
  for (auto* f : Foods)
    if (f->Spec->Id == id) return f;
  return nullptr;
}

CoverItem* GameManager::CoverById(const std::string& id) const {
  for (auto* c : Covers)
    if (c->Spec->Id == id) return c;
  return nullptr;
}

// Sets no writer, so frames after this call are written one at a time in MovieGrab; RecordMovie
// adds the writer for encoding in the background.
void GameManager::StartMovieForTests(std::string dir) {
  _movieDir = std::move(dir);
  SteerMove({});  // the script walks the roach; no key reaches play
  SetInvulnerable(true);
  _movieFrame = 0;
}

namespace {
constexpr size_t FramesInFlight = 3;  // encodes at once behind the game; PNG encoding is most of a frame's cost
}  // namespace

// Grabs the screen as frame _movieFrame, through the writer while there is one, otherwise encoding
// on the spot. The number moves on only when a frame is handed over or written, so a skipped grab
// leaves no gap.
void GameManager::MovieGrab() {
  int w = 0, h = 0;
  // Must come before _movieFrame is used: it makes room for this frame among the three in flight,
  // and after a failure it lowers the number and drops the writer.
  SettleMovieFrames(FramesInFlight - 1);  // after a failure the writer is gone: one frame at a time
  if (_movieWriter) {
    std::vector<plat::Rgba8> pixels = _movieWriter->TakeBuffer();
    if (!plat::Screen::ReadPixels(pixels, w, h)) return;  // a zero-sized screen writes nothing
    _movieTexW = w;
    _movieTexH = h;
    _movieWriter->Write(_movieFrame, plat::PathFromUtf8(_movieDir) / FrameFileName(_movieFrame), std::move(pixels), w,
                        h);
    // Counted before the encode is known to have worked; SettleMovieFrames takes the number back
    // if it failed.
    ++_movieFrame;
    return;
  }
  if (!plat::Screen::ReadPixels(_movieTex, w, h)) return;  // a zero-sized screen writes nothing
  _movieTexW = w;
  _movieTexH = h;
  fs::path file = plat::PathFromUtf8(_movieDir) / FrameFileName(_movieFrame);
  std::string error;
  // _movieFrame is not advanced on failure, so the next grab reuses this number.
  if (!WriteFrame(file, _movieTex, w, h, &error)) {
    plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(file) + ": " + error);
    return;
  }
  ++_movieFrame;
}

// Collects finished frames down to keep and closes the gaps that failures left. If frame 6 of 5 to
// 8 fails, 7 is renamed to 6 and 8 to 7, and _movieFrame drops from 9 to 8.
void GameManager::SettleMovieFrames(size_t keep) {
  if (!_movieWriter) return;
  std::vector<MovieWriter::Result> done = _movieWriter->Collect(keep);
  bool failed = false;
  for (const auto& r : done) failed = failed || !r.ok;
  if (!failed) return;
  // As if written one at a time: a frame that failed gives its number to the next one, and from
  // here on frames are written one at a time.
  for (auto& r : _movieWriter->Collect(0)) done.push_back(std::move(r));
  // From now on MovieGrab finds no writer and takes its one-at-a-time path.
  _movieWriter.reset();
  // Counts the failures so far, which is how far each later frame moves down. This relies on the
  // results being in frame order, so that each target name has already been given up.
  int shift = 0;
  for (const auto& r : done) {
    if (!r.ok) {
      plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(r.file) + ": " + r.error);
      ++shift;
      continue;
    }
    if (shift == 0) continue;
    const fs::path file = plat::PathFromUtf8(_movieDir) / FrameFileName(r.index - shift);
    std::error_code ec;
    fs::rename(r.file, file, ec);
    if (!ec) continue;
    plat::Log::Warn("[Movie] Frame not written: " + plat::PathToUtf8(file) + ": " + ec.message());
    // A frame that cannot be renamed is dropped and counts as failed, so those after it move down
    // one more.
    fs::remove(r.file, ec);
    ++shift;
  }
  _movieFrame -= shift;
}

// The number is that of the next frame to be grabbed, so a note describes what the coming picture
// shows.
void GameManager::MovieNote(const std::string& what) {
  plat::Log::Info("[Movie] f" + std::to_string(_movieFrame) + " (" + Seconds2(_movieFrame) + "s): " + what);
}

// The takes pass time through this, so that each frame they wait for becomes one picture; waiting
// on EndOfFrame directly would leave a frame out of the movie.
plat::Routine GameManager::Frame() {
  co_await plat::EndOfFrame();
  MovieGrab();
}

// Leaves the steering as it is: a heading set before goes on through the hold.
plat::Routine GameManager::Hold(int frames) {
  for (int i = 0; i < frames; ++i) co_await Frame();
}

// Tests before each frame, so a condition that already holds costs none. It does not tell whether
// the condition or the limit ended it; a caller who needs to know must test again, as TakeChase
// does.
plat::Routine GameManager::HoldUntil(std::function<bool()> done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) co_return;
    co_await Frame();
  }
}

// Aims afresh each frame, so a roach pushed off its line still heads for the target. Ends on
// arrival, at the limit or when play stops.
plat::Routine GameManager::MoveTo(Vec2 target, int frames, float arrive) {
  for (int i = 0; i < frames; ++i) {
    if (_status != GameStatus::Playing || !Player || plat::Distance(Player->Pos, target) <= arrive) break;
    SteerMove((target - Player->Pos).Normalized());
    co_await Frame();
  }
  // Without this the last heading would carry the roach on past the target.
  SteerMove({});
}

plat::Routine GameManager::RushTo(Vec2 target, int frames, float arrive) {
  for (int i = 0; i < frames; ++i) {
    if (_status != GameStatus::Playing || !Player) break;
    float dist = plat::Distance(Player->Pos, target);
    if (dist <= arrive) break;
    SteerMove((target - Player->Pos).Normalized());
    // Dashes whenever the cooldown allows, but only with more than 120 to go; the last stretch is
    // walked.
    if (Player->DashCooldown <= 0 && dist > 120) Player->TryDash();
    co_await Frame();
  }
  SteerMove({});
}

plat::Routine GameManager::Nibble(FoodItem* food, int frames) {
  // The food may be destroyed while the routine waits, so the handle is asked again each frame and
  // no raw pointer is kept across co_await.
  plat::Handle<FoodItem> h(food);
  for (int i = 0; i < frames; ++i) {
    FoodItem* f = h.Get();
    if (!f || f->Eaten || _status != GameStatus::Playing || !Player) break;
    Vec2 fp = f->Pos();
    // Within 26 the roach stands still; further off it walks back to the food.
    SteerMove(plat::Distance(Player->Pos, fp) > 26 ? (fp - Player->Pos).Normalized() : Vec2{});
    co_await Frame();
  }
  SteerMove({});
}

// Both strings are taken by value because the routine outlives its caller's arguments. The folder
// is checked first, so a refused run changes nothing in the game.
plat::Routine GameManager::RecordMovie(std::string folder, std::string take) {
  auto* app = plat::App::Instance();
  if (!CaptureFolderReady(folder, "movie frames", true)) co_return;
  StartMovieForTests(folder);
  _movieWriter = std::make_shared<MovieWriter>();
  FixCaptureClock(MovieFps);
  // These two frame ends pass without a grab; the movie starts with the take's first Frame.
  co_await plat::EndOfFrame();
  co_await plat::EndOfFrame();

  // A name that matches none of these plays the title take.
  if (take == "brief")
    co_await TakeBrief();
  else if (take == "eat")
    co_await TakeEat();
  else if (take == "chase")
    co_await TakeChase();
  else if (take == "sweep")
    co_await TakeSweep();
  else if (take == "escape")
    co_await TakeEscape();
  else if (take == "finale")
    co_await TakeFinale();
  else if (take == "controls")
    co_await TakeControls();
  else
    co_await TakeTitle();
  // Waits for the encodes still running before the count is logged, since a late failure lowers
  // _movieFrame.
  SettleMovieFrames(0);
  _movieWriter.reset();

  plat::Log::Info("[Movie] take '" + take + "': " + std::to_string(_movieFrame) + " frames (" + Seconds2(_movieFrame) +
                  "s), chef=" + (Chef ? ChefStateName(Chef->State) : "-"));
  plat::Time::SetCaptureStep(0);
  co_await plat::EndOfFrame();
  if (app) app->Quit(0);
}

// ---------------------------------------------------------------- the takes

plat::Routine GameManager::TakeTitle() { co_await Hold(84); }

// No BeginPlay here: the take shows the level as StartLevel leaves it, for 66 frames.
plat::Routine GameManager::TakeBrief() {
  StartLevel(1);
  co_await Hold(66);
}

// The walks stop within 22 of the food, inside the 26 at which Nibble stands still, so eating
// starts without another step. Both ids must exist in level 1.
plat::Routine GameManager::TakeEat() {
  StartLevel(1);
  BeginPlay();
  co_await MoveTo(FoodById("f_potato")->Pos(), 70, 22);
  co_await Nibble(FoodById("f_potato"), 90);
  co_await MoveTo(FoodById("f_basket")->Pos(), 70, 22);
  co_await Nibble(FoodById("f_basket"), 120);
}

plat::Routine GameManager::TakeEscape() {
  StartLevel(1);
  BeginPlay();
  FoodById("f_basket")->Consume();
  // Set after Consume, so the staged total stands whatever eating the basket added.
  SetFoodEaten(60);
  co_await MoveTo(FoodById("f_potato")->Pos(), 70, 20);
  co_await Nibble(FoodById("f_potato"), 100);
  // Play may have ended during the nibbling, so the status is tested again before the dash.
  if (_status == GameStatus::Playing) Player->TryDash();
  co_await RushTo(GameConfig::ExitPos, 260, 24);
  co_await Hold(76);
}

plat::Routine GameManager::TakeSweep() {
  StartLevel(2);
  BeginPlay();
  co_await MoveTo(FoodById("f_greens")->Pos(), 46, 22);
  // The sweep is set off by the script, so it falls at a known point of the take: after at most 46
  // frames of walking.
  DebugSweep();
  co_await Hold(52);
  co_await MoveTo(FoodById("f_chili")->Pos(), 44, 22);
  co_await Nibble(FoodById("f_chili"), 60);
}

plat::Routine GameManager::TakeFinale() {
  StartLevel(3);
  BeginPlay();
  // Foods the level lacks are skipped; the rest are eaten at once, leaving the basket for the
  // camera.
  for (const char* id : {"f_potato", "f_tofu", "f_egg", "f_chili", "f_eggpair"})
    if (FoodItem* f = FoodById(id)) f->Consume();
  // Comes after the loop, so the total is 165 however many of the foods were there.
  SetFoodEaten(165);
  co_await MoveTo(FoodById("f_basket")->Pos(), 70, 22);
  co_await Nibble(FoodById("f_basket"), 30);
  if (_status == GameStatus::Playing) Player->TryDash();
  co_await RushTo(GameConfig::ExitPos, 260, 24);
  co_await Hold(84);
}

plat::Routine GameManager::TakeControls() {
  StartLevel(1);
  BeginPlay();
  // The 34 frames are a limit, not a promise to arrive: the dash follows from wherever the roach
  // has got to.
  co_await MoveTo(FoodById("f_potato")->Pos(), 34, 22);
  if (_status == GameStatus::Playing) Player->TryDash();
  co_await Hold(26);
  // Tested again because play may have ended in the 26 frames since the dash.
  if (_status == GameStatus::Playing) TryDecoy();
  co_await Hold(52);
}
