/*
 * Owns coroutine frames and resumes the waiting ones when they are due. ResumeFrameWaits() and
 * ResumeEndOfFrame() both use ResumeMatching(), which moves due waits from _waits into a batch and
 * only then resumes them, so a resumed routine can add waits or cancel an owner meanwhile. An
 * exception handed to RoutineFailed() is printed, and the program is told to quit with code 1.
 */
#include "platform/routine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/app.h"
#include "platform/identity.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace plat {

#if !MF_SYMMETRIC_TRANSFER
void ResumeElsewhere(co::coroutine_handle<> h) { h.resume(); }
#endif

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (_h) _h.destroy();
    _h = o._h;
    o._h = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_h) _h.destroy();
}

void RoutineScheduler::ResumeMatching(bool endOfFrame, double now, unsigned long long frame) {
  _ready.clear();
  size_t keep = 0;
  for (size_t i = 0; i < _waits.size(); ++i) {
    Wait& w = _waits[i];
    bool due = false;
    // A wait stamped 10 is first examined in frame 11, so its predicate is not called earlier;
    // end-of-frame waits ignore the stamp.
    if (endOfFrame) {
      due = w.kind == WaitKind::EndOfFrame;
    } else if (w.frame < frame) {
      switch (w.kind) {
        case WaitKind::NextFrame: due = true; break;
        // The slack absorbs rounding: a wait until 2.0 is due at 1.9999995.
        case WaitKind::Seconds: due = now + 1e-6 >= w.until; break;
        case WaitKind::Until: due = !w.predicate || w.predicate(); break;
        case WaitKind::EndOfFrame: break;
      }
    }
    // Waits that stay are packed in order: of A, B, C with B due, C moves to slot 1 and keep ends
    // at 2.
    if (due)
      _ready.push_back(std::move(w));
    else if (keep != i)
      _waits[keep++] = std::move(w);
    else
      ++keep;
  }
  _waits.resize(keep);
  // Copy out: resuming may add waits or cancel owners.
  std::vector<Wait> batch;
  batch.swap(_ready);
  _ready.clear();
  // Lets CancelOwner() clear handles in the batch; erasing there would shift the entries under
  // this loop.
  _resuming = &batch;
  for (size_t i = 0; i < batch.size(); ++i)
    if (batch[i].handle) batch[i].handle.resume();
  _resuming = nullptr;
}

void RoutineScheduler::ResumeFrameWaits(double now, unsigned long long frame) { ResumeMatching(false, now, frame); }
void RoutineScheduler::ResumeEndOfFrame(unsigned long long frame) { ResumeMatching(true, 0, frame); }

bool RoutineScheduler::HasEndOfFrameWaits() const {
  for (const Wait& w : _waits)
    if (w.kind == WaitKind::EndOfFrame) return true;
  return false;
}

void RoutineScheduler::CancelOwner(const Behaviour* owner) {
  std::erase_if(_waits, [owner](const Wait& w) { return w.owner == owner; });
  if (_resuming)
    for (auto& w : *_resuming)
      if (w.owner == owner) w.handle = {};
}

namespace detail {
void RoutineFailed(std::exception_ptr error) {
  std::string what = "an unknown error";
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {}
  std::fprintf(stderr, "%s: stopped by an error: %s\n", ProgramName().c_str(), what.c_str());
  if (App* app = App::Instance())
    app->Quit(1);
  else
    std::exit(1);
}

RoutineScheduler* CurrentScheduler() { return &Scene::Current()->Routines(); }
double CurrentTime() { return Time::Now(); }
unsigned long long CurrentFrame() { return Time::FrameCount(); }
}  // namespace detail

}  // namespace plat
