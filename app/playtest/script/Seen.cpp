/*
 * Gathers log lines, through a sink, and analytics lines, through an observer, into one list; both
 * go through Add(), and Lines() copies the list under the same lock.
 */
#include "app/playtest/script/Seen.h"

#include "platform/services/ServicesModule.h"

namespace pt::script {

SeenLines::SeenLines()
    : sink_([this](LogLevel level, std::string_view m) {
        Add(std::string(log::LevelName(level)) + ": " + std::string(m));
      }) {}

void SeenLines::Watch(ServicesSystem* services) {
  // Being called again with the same services must not register the observer a second time.
  if (services == watched_) return;
  watched_ = services;
  if (!services) return;
  // The services may outlive this runner: the observer holds it weakly.
  std::weak_ptr<SeenLines> self = weak_from_this();
  services->AnalyticsLog().Observe([self](const std::string& line) {
    if (auto s = self.lock()) s->Add("analytics: " + line);
  });
}

void SeenLines::Add(std::string line) {
  // Cut before the lock is taken, so waiting threads are held up only for the list itself.
  if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(std::move(line));
  if (lines_.size() > kMaxLines) lines_.pop_front();
}

Json SeenLines::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Json out = Json::array();
  for (const std::string& l : lines_) out.push_back(l);
  return out;
}

}  // namespace pt::script
