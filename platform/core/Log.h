#pragma once
// Logging: one line per message, handed to every sink. The console is a sink like the others:
// stderr on the desktop, replaced by a port that has another (a browser's console, a phone's
// system log); the game adds the log file in the data directory (LogFile.h), tests their own.
#include <functional>
#include <string>
#include <string_view>

namespace pt {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {
// Lines below this level are dropped. Default Info.
void SetLevel(LogLevel level);
LogLevel Level();
// A sink receives every line that passes the level. A sink's own log lines are dropped (a
// sink never calls itself).
using Sink = std::function<void(LogLevel, std::string_view)>;
// Returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
// The console sink; null puts stderr back. SetStderr switches it off or on (quiet tests).
void SetConsole(Sink sink);
void SetStderr(bool enabled);
// "warning", "error", ...
const char* LevelName(LogLevel level);

void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

// A sink added for as long as this lives.
class ScopedSink {
 public:
  explicit ScopedSink(Sink sink) : id_(AddSink(std::move(sink))) {}
  ~ScopedSink() { RemoveSink(id_); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  int id_;
};
}  // namespace log

}  // namespace pt
