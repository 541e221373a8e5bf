// Work handed to another thread where the platform has them. In the browser (no threads without
// cross-origin isolation, which a plain static host cannot give) the work runs at once on the
// calling thread and the future comes back ready, so callers need no second path.
#pragma once

#include <future>
#include <type_traits>
#include <utility>

namespace plat {

// Starts fn(); its result (or exception) arrives through the future.
template <typename F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunAsync(F&& fn) {
#ifdef __EMSCRIPTEN__
  std::packaged_task<std::invoke_result_t<std::decay_t<F>>()> task(std::forward<F>(fn));
  auto result = task.get_future();
  task();
  return result;
#else
  return std::async(std::launch::async, std::forward<F>(fn));
#endif
}

}  // namespace plat
