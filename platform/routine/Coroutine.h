#pragma once
// The coroutine support routines are built on: C++20's <coroutine>, or the pre-standard
// std::experimental form that an older libc++ (the browser build's) still ships instead.
#if __has_include(<coroutine>)
#include <coroutine>
namespace pt::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace pt::coro
#else
#include <experimental/coroutine>
namespace pt::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace pt::coro
#endif
