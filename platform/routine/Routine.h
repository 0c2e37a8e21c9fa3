#pragma once
// Timed routines as C++20 coroutines. A routine runs until it awaits one of:
//   WaitForSeconds{s}   s seconds of scaled game time (0 resumes on the next frame)
//   NextFrame{}         the next frame
//   EndOfFrame{}        the end of this frame, after rendering
//   WaitUntil{fn}       the first frame on which fn() is true (an asynchronous operation)
// and continues on a later frame. Routines are started and owned by a component (Behaviour)
// and stop when it is destroyed or its object deactivated.
// Note: with GCC 12, co_await on a temporary awaiter built from a lambda that captures a
// shared_ptr (co_await WaitUntil{[sp] { ... }}) corrupts the capture's reference count. Name the
// awaiter first (WaitUntil w{...}; co_await w;) when the lambda captures owning pointers.
#include <exception>
#include <functional>
#include <utility>

#include "platform/routine/Coroutine.h"

namespace pt {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;             // game time to resume at (Seconds)
  long long frame = 0;          // frame in which the wait began
  std::function<bool()> ready;  // Until
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
// Filled in by the scheduler: the current game time and frame.
double RoutineNow();
long long RoutineFrame();

template <WaitKind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitState{K, 0, RoutineFrame(), {}}; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitState{WaitKind::Seconds, detail::RoutineNow() + seconds, detail::RoutineFrame(), {}};
  }
  void await_resume() const noexcept {}
};
using NextFrame = detail::SimpleWait<WaitKind::NextFrame>;
using EndOfFrame = detail::SimpleWait<WaitKind::EndOfFrame>;
struct WaitUntil {
  std::function<bool()> ready;
  bool await_ready() const { return ready(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitState{WaitKind::Until, 0, detail::RoutineFrame(), std::move(ready)};
  }
  void await_resume() const noexcept {}
};

}  // namespace pt
