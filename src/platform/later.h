// Start-up work the first frame does not need. Where there are worker threads it is done on them
// while the window opens; where there are none (the browser) it would all come before the first
// frame, so it waits for the frames after it instead. Whoever needs a result early makes it at
// once (every job here has such a path); Finish runs what is left.
#pragma once

#include <functional>

namespace plat {

struct Later {
  // True where start-up work is better queued here than handed to RunAsync: the browser, or a
  // test that asks for it.
  static bool Wanted();
  static void SetWanted(bool wanted);
  static void Add(std::function<void()> job);
  // Once a frame, after it is shown, from the second frame on: the oldest jobs, until they have
  // taken `seconds` (at least one).
  static void Step(double seconds);
  static void Finish();  // runs every job left, in order
  static bool Pending();
};

}  // namespace plat
