#pragma once
// A parameterless event: an observer list called in the order listeners were added.
#include <functional>
#include <utility>
#include <vector>

namespace pt {

class Event {
 public:
  using Handler = std::function<void()>;
  using Id = int;

  // Adds a listener; the id removes it again.
  Id Add(Handler h) {
    Id id = nextId_++;
    listeners_.push_back({id, std::move(h)});
    return id;
  }
  void Remove(Id id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        it->removed = true;
        dirty_ = true;
        return;
      }
  }
  void Clear() {
    for (auto& l : listeners_) l.removed = true;
    dirty_ = true;
  }
  // Calls every listener added before this call, in order. Listeners may add or remove
  // listeners while it runs; those added are first called on the next raise.
  void Invoke() {
    size_t n = listeners_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].removed) continue;
      Handler h = listeners_[i].fn;  // copy: the vector may grow during the call
      h();
    }
    if (--depth_ == 0 && dirty_) Compact();
  }
  size_t Count() const {
    size_t c = 0;
    for (auto& l : listeners_) c += l.removed ? 0 : 1;
    return c;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Listener {
    Id id;
    Handler fn;
    bool removed = false;
  };
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    dirty_ = false;
  }
  std::vector<Listener> listeners_;
  Id nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace pt
