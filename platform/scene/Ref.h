#pragma once
// Weak handles to scene objects and components. A Ref tests absent once its target is destroyed,
// so a manager left over from the previous level counts as gone in every existence test.
#include <memory>

namespace pt {

// Shared liveness flag owned by an object or component; Refs observe it.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->Token();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.Get()), token_(o.TokenWeak()) {}

  // The target, or nullptr once it is destroyed.
  T* Get() const {
    auto t = token_.lock();
    return (t && t->alive) ? ptr_ : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  const std::weak_ptr<LifeToken>& TokenWeak() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace pt
