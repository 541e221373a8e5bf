// Which run the command line asks for, and what every capture run does before and after its script.
#include "capture/capture_director.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "actors/chef_henri.h"
#include "capture/staging.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/system/files.h"
#include "platform/time.h"

namespace fs = std::filesystem;

// _takes is handed _recorder, and members are built in the order the header declares them, so
// _recorder must stay declared before _takes.
CaptureDirector::CaptureDirector(GameManager& game, LaunchOptions options)
    : _game(game), _options(std::move(options)), _tour(game), _recorder(game), _takes(game, _recorder) {}

// At most one run starts: screenshots win over a movie, and a movie over autoplay.
void CaptureDirector::Start() {
  if (_options.ShotsDir)
    StartRoutine(CaptureSession(*_options.ShotsDir));
  else if (_options.MovieDir)
    StartRoutine(RecordMovie(*_options.MovieDir, _options.Take));
  else if (_options.Autoplay)
    StartRoutine(AutoStart());
}

// Only calls that report errors as values: a path the system refuses must not throw out of a routine.
bool CaptureDirector::CaptureFolderReady(const std::string& folder, const char* what, bool clearFrames) {
  std::error_code ec;
  const fs::path dir = plat::PathFromUtf8(folder);
  fs::create_directories(dir, ec);
  if (!ec && clearFrames) {
    fs::directory_iterator it(dir, ec), end;
    // increment(ec) reports a failure through ec, where ++ would throw; a failed listing ends the
    // loop and becomes the reason below.
    for (; !ec && it != end; it.increment(ec)) {
      // A separate code for each file, so one that cannot be examined or removed neither stops the
      // clearing nor fails the folder.
      std::error_code fileEc;
      if (MovieRecorder::IsFrameFileName(plat::PathToUtf8(it->path().filename())) && it->is_regular_file(fileEc))
        fs::remove(it->path(), fileEc);
    }
  }
  std::string reason = ec ? ec.message() : "";
  if (reason.empty()) {
    // create_directories also succeeds for a folder that already exists and is read-only, so a
    // real file is opened to find out.
    const fs::path probe = dir / ".midnight-forage-write-test";
    std::FILE* f = plat::OpenFile(probe, "wb");
    if (!f) reason = std::strerror(errno);
    if (f && std::fclose(f) != 0) reason = "the folder is not writable";
    // The verdict rests on reason alone; ec from this removal is not read.
    fs::remove(probe, ec);
  }
  if (reason.empty()) return true;
  std::fprintf(stderr, "midnight-forage: cannot write %s to '%s': %s\n", what, folder.c_str(), reason.c_str());
  if (auto* app = plat::App::Instance()) app->Quit(2);
  return false;
}

// Called only once the folder is accepted, so a refused run leaves clock and seed alone. A seed
// from the options takes precedence over CaptureSeed.
void CaptureDirector::FixCaptureClock(float fps) {
  _game.SetUnattended(true);
  plat::Time::SetCaptureStep(1.0f / fps);
  plat::Random::Seed(_options.Seed.value_or(CaptureSeed));
  if (auto* app = plat::App::Instance()) app->SetVSync(false);
}

plat::Routine CaptureDirector::AutoStart() {
  co_await plat::NextFrame();
  _game.StartLevel(1);
  _game.BeginPlay();
}

// The folder is taken by value: the routine outlives the call that starts it, and a reference
// could dangle after the first wait.
plat::Routine CaptureDirector::CaptureSession(std::string folder) {
  if (!CaptureFolderReady(folder, "screenshots", false)) co_return;
  FixCaptureClock(ScreenshotTour::Fps);
  co_await _tour.Run(std::move(folder));
  if (auto* app = plat::App::Instance()) app->Quit(0);
}

plat::Routine CaptureDirector::RecordMovie(std::string folder, std::string take) {
  auto* app = plat::App::Instance();
  if (!CaptureFolderReady(folder, "movie frames", true)) co_return;
  _recorder.Begin(folder, true);
  FixCaptureClock(MovieRecorder::Fps);
  co_await plat::EndOfFrame();
  co_await plat::EndOfFrame();
  // A replay overrides the take that was named, and its path must be set before Play.
  if (_options.Replay) {
    _takes.ReplayPath = *_options.Replay;
    take = "replay";
  }
  co_await _takes.Play(take);
  // Finish comes before the count is read, so the logged number is that of the finished recording.
  _recorder.Finish();

  const int frames = _recorder.FramesWritten();
  const ChefHenri* chef = _game.Chef;
  plat::Log::Info("[Movie] take '" + take + "': " + std::to_string(frames) + " frames (" +
                  MovieRecorder::Seconds(frames) + "s), chef=" + (chef ? Staging::ChefStateName(chef->State) : "-"));
  // Puts the step back to 0 and lets one more frame end before quitting.
  plat::Time::SetCaptureStep(0);
  co_await plat::EndOfFrame();
  if (app) app->Quit(0);
}
