#pragma once
// Logging: one line per message to stderr (and to an optional sink, for tests and the log file).
#include <functional>
#include <string>
#include <string_view>

namespace pt {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {
// Lines below this level are dropped. Default Info.
void SetLevel(LogLevel level);
LogLevel Level();
// A sink receives every line that passes the level; stderr printing can be switched off.
using Sink = std::function<void(LogLevel, std::string_view)>;
// Returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);
void SetStderr(bool enabled);

void Write(LogLevel level, std::string_view message);
inline void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }
}  // namespace log

}  // namespace pt
