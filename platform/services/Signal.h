#pragma once
// A list of callbacks with arguments, called in the order they were added (SDK events).
#include <functional>
#include <utility>
#include <vector>

namespace pt {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    int id = next_++;
    list_.push_back({id, std::move(h)});
    return id;
  }
  void Remove(int id) {
    for (auto& l : list_)
      if (l.id == id) l.fn = nullptr;
  }
  // Listeners added while it runs are first called on the next raise.
  void Invoke(Args... args) {
    size_t n = list_.size();
    for (size_t i = 0; i < n; ++i)
      if (auto fn = list_[i].fn) fn(args...);
    std::erase_if(list_, [](const Entry& e) { return !e.fn; });
  }
  size_t Count() const {
    size_t c = 0;
    for (auto& l : list_) c += l.fn ? 1 : 0;
    return c;
  }

 private:
  struct Entry {
    int id;
    Handler fn;
  };
  std::vector<Entry> list_;
  int next_ = 1;
};

}  // namespace pt
