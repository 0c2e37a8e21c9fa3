#pragma once
// Callbacks posted by the local SDKs and run on the main thread when the frame loop pumps the
// queue (at the start of each frame), in time order, then in posting order.
#include <functional>
#include <vector>

namespace pt {

class CallbackQueue {
 public:
  using Fn = std::function<void()>;
  // Runs at the first pump at or after time `at` (seconds of the queue's clock).
  void PostAt(double at, Fn fn);
  // Runs at the next pump.
  void Post(Fn fn) { PostAt(now_, std::move(fn)); }
  // Advances the clock to now and runs every callback that is due, including ones they post
  // for a time already reached.
  void Pump(double now);
  double Now() const { return now_; }
  size_t Pending() const { return items_.size(); }

 private:
  struct Item {
    double at;
    long long seq;
    Fn fn;
  };
  std::vector<Item> items_;
  double now_ = 0;
  long long seq_ = 0;
};

}  // namespace pt
