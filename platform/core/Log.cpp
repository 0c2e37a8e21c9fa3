/*
 * Filters each message by level and hands it to the console sink, then to the added sinks in the
 * order they were added. All calls share one state, and its mutex stays locked while the sinks
 * run, so lines from different threads do not interleave and a slow sink holds up other writers.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace pt::log {
namespace {
void WriteStderr(LogLevel level, std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}
struct State {
  // Recursive, because a sink runs with the lock held and may call SetStderr on the same thread
  // without deadlocking.
  std::recursive_mutex mutex;
  LogLevel level = LogLevel::Info;
  bool consoleOn = true;
  Sink console = WriteStderr;
  int nextId = 1;
  std::vector<std::pair<int, Sink>> sinks;
};
State& S() {
  // Built on first use, so static initialisers elsewhere can already log.
  static State s;
  return s;
}
thread_local bool t_writing = false;  // a sink is running on this thread
}  // namespace

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

void SetLevel(LogLevel level) { S().level = level; }
LogLevel Level() { return S().level; }

void SetConsole(Sink sink) {
  std::lock_guard lock(S().mutex);
  S().console = sink ? std::move(sink) : Sink(WriteStderr);
}

void SetStderr(bool enabled) {
  std::lock_guard lock(S().mutex);
  S().consoleOn = enabled;
}

int AddSink(Sink sink) {
  std::lock_guard lock(S().mutex);
  int id = S().nextId++;
  S().sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  std::lock_guard lock(S().mutex);
  auto& v = S().sinks;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == id) {
      v.erase(it);
      return;
    }
}

void Write(LogLevel level, std::string_view message) {
  State& s = S();
  // The flag is per thread: a line from another thread waits for the lock instead of being
  // dropped.
  if (level < s.level || t_writing) return;
  std::lock_guard lock(s.mutex);
  t_writing = true;
  if (s.consoleOn) s.console(level, message);
  for (auto& [id, sink] : s.sinks) sink(level, message);
  t_writing = false;
}

}  // namespace pt::log
