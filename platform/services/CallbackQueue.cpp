/*
 * Runs posted callbacks in order of due time, on a clock that moves only when pumped.
 */
#include "platform/services/CallbackQueue.h"

#include <algorithm>

namespace pt {

void CallbackQueue::PostAt(double at, Fn fn) { items_.push_back({at, seq_++, std::move(fn)}); }

void CallbackQueue::Pump(double now) {
  now_ = now;
  // At most 1000 callbacks run per pump, so ones that keep reposting cannot hang the frame.
  for (int guard = 0; guard < 1000; ++guard) {
    auto due = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    if (due == items_.end() || due->at > now_ + 1e-9) return;
    // Taken out before the call, because fn may post and reallocate items_.
    Fn fn = std::move(due->fn);
    items_.erase(due);
    fn();
  }
}

}  // namespace pt
