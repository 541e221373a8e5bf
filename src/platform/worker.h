// Work handed to another thread where the platform has them. In the browser (no threads without
// cross-origin isolation, which a plain static host cannot give) the work runs at once on the
// calling thread and the future comes back ready, so callers need no second path. The same when a
// thread cannot be started (the system's limit on threads): slower, never an abort.
#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

namespace plat {

// Starts fn(); its result (or exception) arrives through the future.
template <typename F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunAsync(F&& fn) {
  using Result = std::invoke_result_t<std::decay_t<F>>;
  // Shared, so that the work is still here when no thread takes it.
  auto work = std::make_shared<std::decay_t<F>>(std::forward<F>(fn));
#ifndef __EMSCRIPTEN__
  try {
    return std::async(std::launch::async, [work]() -> Result { return (*work)(); });
  } catch (const std::system_error&) {}
#endif
  std::packaged_task<Result()> task([work]() -> Result { return (*work)(); });
  auto result = task.get_future();
  task();
  return result;
}

}  // namespace plat
