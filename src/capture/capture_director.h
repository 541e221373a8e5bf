// Runs the game with nobody at the controls: the screenshot tour (-shots), a movie take (-movie)
// or a plain start into level 1 (-autoplay). It sits on a node of its own beside the game's and
// drives it only through the controller's public operations.
//
//   CaptureDirector  picks the run, fixes the clock and the seed, readies the folder, quits at the end
//   ScreenshotTour   the tour's script and its pictures
//   MovieTakes       the takes' scripts, staged with the helpers in staging.h
//   MovieRecorder    frames of a take and the script's steering of the roach
#pragma once

#include <cstdint>
#include <string>

#include "capture/movie_recorder.h"
#include "capture/movie_takes.h"
#include "capture/screenshot_tour.h"
#include "game/game_manager.h"
#include "platform/routine.h"
#include "platform/scene.h"

class CaptureDirector : public plat::Behaviour {
 public:
  static constexpr uint32_t CaptureSeed = 0x5eed1234u;  // capture runs replay the same chance every time

  // Whether the command line asks for a director at all.
  static bool Wanted(const LaunchOptions& options) { return options.ShotsDir || options.MovieDir || options.Autoplay; }
  // Creates a capture folder (clearing old frames if asked) and checks that it takes files; if not,
  // one line on stderr, quit with exit code 2, false.
  static bool CaptureFolderReady(const std::string& folder, const char* what, bool clearFrames);

  // Starts what `options` ask for once the scene runs; nothing when they ask for none.
  CaptureDirector(GameManager& game, LaunchOptions options);

  plat::Routine CaptureSession(std::string folder);                 // the tour, then quit
  plat::Routine RecordMovie(std::string folder, std::string take);  // one take, then quit
  plat::Routine AutoStart();                                        // level 1 at once
  MovieRecorder& Recorder() { return _recorder; }

 protected:
  void Start() override;

 private:
  // Capture runs repeat exactly: a fixed step per frame whatever the load, a fixed seed, and no
  // notice of the window focus (nobody sits at it).
  void FixCaptureClock(float fps);

  GameManager& _game;
  LaunchOptions _options;
  ScreenshotTour _tour;
  MovieRecorder _recorder;
  MovieTakes _takes;
};
