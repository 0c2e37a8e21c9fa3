#pragma once
// The log and analytics lines a script has seen, for `log matches`: every log line from the
// runner's start, and every analytics line of the services it watches. Bounded: the oldest
// lines go first, long lines are cut.
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace pt {
class ServicesSystem;
}

namespace pt::script {

class SeenLines : public std::enable_shared_from_this<SeenLines> {
 public:
  static constexpr size_t kMaxLines = 2000;
  static constexpr size_t kMaxLineBytes = 2048;

  SeenLines();
  // Watches the analytics lines of these services (again after they change; null: none).
  void Watch(ServicesSystem* services);
  void Add(std::string line);
  // The lines so far, oldest first, as a list of texts.
  Json Lines() const;

 private:
  mutable std::mutex mutex_;  // log lines may come from any thread
  std::deque<std::string> lines_;
  log::ScopedSink sink_;
  ServicesSystem* watched_ = nullptr;
};

}  // namespace pt::script
