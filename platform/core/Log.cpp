/*
 * Filters messages by level, then hands each to stderr and to the sinks in the order they were
 * added, all from one shared state.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace pt::log {
namespace {
struct State {
  LogLevel level = LogLevel::Info;
  bool toStderr = true;
  int nextId = 1;
  std::vector<std::pair<int, Sink>> sinks;
};
// Built on first use, so logging works even from another file's static initialisers.
State& S() {
  static State s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void SetLevel(LogLevel level) { S().level = level; }
LogLevel Level() { return S().level; }
void SetStderr(bool enabled) { S().toStderr = enabled; }

int AddSink(Sink sink) {
  int id = S().nextId++;
  S().sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  auto& v = S().sinks;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == id) { v.erase(it); return; }
}

void Write(LogLevel level, std::string_view message) {
  State& s = S();
  if (level < s.level) return;
  if (s.toStderr)
    std::fprintf(stderr, "%s: %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
  // A sink must not add or remove sinks while called, as that would invalidate this loop.
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

}  // namespace pt::log
