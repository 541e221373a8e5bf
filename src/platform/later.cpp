#include "platform/later.h"

#include <SDL.h>

#include <deque>
#include <utility>

#include "platform/services.h"

namespace plat {
namespace {
struct Queue {
  std::deque<std::function<void()>> jobs;
  bool firstShown = false;
};
Queue& Q() { return Services::Active().Get<Queue>(); }

#ifdef __EMSCRIPTEN__
bool g_wanted = true;
#else
bool g_wanted = false;
#endif

void RunOldest(Queue& q) {
  // Taken off first: a job may add another, or call Finish.
  std::function<void()> job = std::move(q.jobs.front());
  q.jobs.pop_front();
  job();
}
}  // namespace

bool Later::Wanted() { return g_wanted; }
void Later::SetWanted(bool wanted) { g_wanted = wanted; }

void Later::Add(std::function<void()> job) {
  if (job) Q().jobs.push_back(std::move(job));
}

void Later::Step(double seconds) {
  Queue& q = Q();
  // The first frame's own call: it is shown when this frame returns, so nothing may delay it.
  if (!std::exchange(q.firstShown, true)) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = seconds * double(SDL_GetPerformanceFrequency());
  do {
    if (q.jobs.empty()) return;
    RunOldest(q);
  } while (double(SDL_GetPerformanceCounter() - start) < ticks);
}

void Later::Finish() {
  Queue& q = Q();
  while (!q.jobs.empty()) RunOldest(q);
}

bool Later::Pending() { return !Q().jobs.empty(); }

}  // namespace plat
