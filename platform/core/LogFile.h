#pragma once
// The log file in the data directory: the warnings and errors of the runs, one line each
// ("2027-01-03T12:00:00Z warning: ..."), a sink for the log (Log.h). Each line is appended with
// one write, so a crash loses at most the line being written. Past maxBytes the file moves to
// "<path>.1" (replacing the one before) and a new one starts. Only a regular file is written:
// a link, directory or FIFO in its place is refused.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace pt {

class LogFile {
 public:
  static constexpr size_t kMaxBytes = 1u << 20;
  explicit LogFile(size_t maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens (or creates) the file for appending. False with a message naming it.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends a line for a warning or an error; lower levels are not kept. A line break in the
  // message becomes a space, so a line is always one message.
  void Write(LogLevel level, std::string_view message);

 private:
  bool OpenFd(std::string& error);
  void Rotate();
  std::string path_;
  size_t maxBytes_;
  size_t size_ = 0;
  int fd_ = -1;
};

}  // namespace pt
