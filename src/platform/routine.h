// Timed routines as C++20 coroutines, resumed between frames by the scene.
//
//   plat::Routine Blink(Node* n) {
//     co_await plat::Seconds(0.5f);          // scaled game time
//     co_await plat::NextFrame();
//     co_await plat::EndOfFrame();           // after drawing, before present
//     co_await plat::Until([&] { return ready; });
//     co_await Other();                      // runs another routine to its end
//   }
//
// A routine belongs to the behaviour that started it and dies with it. An exception leaves a routine
// into the one awaiting it; out of the outermost one it ends the program with one line on stderr
// and exit code 1, never std::terminate.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "platform/coroutine.h"
#include "platform/pool.h"

namespace plat {

class Behaviour;

#if !MF_SYMMETRIC_TRANSFER
// h.resume() from a function of its own: the compiler turns a resume at the end of an awaiter into a
// tail call, which this target cannot make.
void ResumeElsewhere(co::coroutine_handle<> h);
#endif
namespace detail {
void RoutineFailed(std::exception_ptr error);  // an exception left an outermost routine
}

class Routine {
 public:
  struct promise_type {
    co::coroutine_handle<> continuation;  // the routine awaiting this one
    Behaviour* owner = nullptr;
    std::exception_ptr error;  // rethrown in the awaiting routine
    // Routine frames are made and freed all through play: their storage is recycled.
    // NOLINTNEXTLINE(misc-new-delete-overloads): the sized delete below is its pair
    static void* operator new(std::size_t bytes) { return Pool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { Pool::Free(p, bytes); }
    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#if MF_SYMMETRIC_TRANSFER
      co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : co::noop_coroutine();
      }
#else
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        if (auto next = h.promise().continuation) ResumeElsewhere(next);  // nothing after: next may destroy us
      }
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      error = std::current_exception();
      if (!continuation) detail::RoutineFailed(error);
    }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Done() const { return !_h || _h.done(); }
  Handle Release() {
    auto h = _h;
    _h = {};
    return h;
  }
  Handle Get() const { return _h; }

  // Awaiting a routine runs it until it ends, then resumes the awaiting one.
  bool await_ready() const noexcept { return Done(); }
  template <typename P>
  auto await_suspend(co::coroutine_handle<P> parent) noexcept {
    _h.promise().continuation = parent;
    _h.promise().owner = parent.promise().owner;
#if MF_SYMMETRIC_TRANSFER
    return Handle(_h);
#else
    ResumeElsewhere(_h);  // and nothing after: the parent may have run on and destroyed this awaiter
#endif
  }
  void await_resume() const {
    if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
  }

 private:
  Handle _h;
};

enum class WaitKind { Seconds, NextFrame, EndOfFrame, Until };

// Holds suspended routines and resumes them in their phase of the frame.
class RoutineScheduler {
 public:
  struct Wait {
    co::coroutine_handle<> handle;
    Behaviour* owner;
    WaitKind kind;
    double until;                     // game time, for Seconds
    std::function<bool()> predicate;  // for Until
    unsigned long long frame;         // frame it was queued in
  };
  void Add(Wait w) { _waits.push_back(std::move(w)); }
  void ResumeFrameWaits(double now, unsigned long long frame);  // Seconds, NextFrame, Until
  void ResumeEndOfFrame(unsigned long long frame);
  void CancelOwner(const Behaviour* owner);
  size_t Pending() const { return _waits.size(); }
  bool HasEndOfFrameWaits() const;  // someone will read this frame back

 private:
  void ResumeMatching(bool endOfFrame, double now, unsigned long long frame);
  std::vector<Wait> _waits;
  std::vector<Wait> _ready;
  std::vector<Wait>* _resuming = nullptr;  // the batch being resumed, so cancels reach it
};

namespace detail {
RoutineScheduler* CurrentScheduler();
double CurrentTime();
unsigned long long CurrentFrame();

template <WaitKind K>
struct WaitAwaiter {
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const {
    if constexpr (K == WaitKind::Until)
      return !predicate || predicate();
    else
      return false;
  }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) {
    CurrentScheduler()->Add({h, h.promise().owner, K, CurrentTime() + seconds, predicate, CurrentFrame()});
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once the scaled game clock has advanced by at least t seconds (at the earliest next frame).
inline detail::WaitAwaiter<WaitKind::Seconds> Seconds(float t) { return {t, {}}; }
// Resumes in the next frame, after the updates.
inline detail::WaitAwaiter<WaitKind::NextFrame> NextFrame() { return {}; }
// Resumes after this frame has been drawn, before it is presented (screen readback goes here).
inline detail::WaitAwaiter<WaitKind::EndOfFrame> EndOfFrame() { return {}; }
// Resumes in the first frame in which pred() is true; checked each frame after the updates.
inline detail::WaitAwaiter<WaitKind::Until> Until(std::function<bool()> pred) { return {0, std::move(pred)}; }

}  // namespace plat
