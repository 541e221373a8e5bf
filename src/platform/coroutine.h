// The coroutine library under one name: <coroutine> where the standard library has it, the
// experimental header where it does not yet (the libc++ of the web toolchain).
#pragma once

// Returning the next coroutine from await_suspend needs tail calls, which WebAssembly has only in
// the newest browsers; without them a finished routine resumes the one awaiting it by a nested call.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define MF_SYMMETRIC_TRANSFER 0
#else
#define MF_SYMMETRIC_TRANSFER 1
#endif

#if __has_include(<coroutine>)
#include <coroutine>
namespace plat::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace plat::co
#else
#include <experimental/coroutine>
namespace plat::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace plat::co
#endif
