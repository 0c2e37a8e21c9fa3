/*
 * Appends warnings and errors to a file, one timestamped UTC line each, and moves the file aside
 * when it would outgrow its limit. The descriptor doubles as the state: fd_ is -1 until Open
 * succeeds and again after a failed rotation, and Write then does nothing. size_ tracks the
 * length, so no stat is needed for each line.
 */
#include "platform/core/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace pt {

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LogFile::Open(const std::string& path, std::string& error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = path;
  if (!OpenFd(error)) return false;
  if (size_ >= maxBytes_) Rotate();
  if (fd_ < 0) error = path_ + ": the log file is full and cannot be rotated";
  return fd_ >= 0;
}

bool LogFile::OpenFd(std::string& error) {
  // Non-blocking, so a FIFO in the file's place fails at once rather than waiting for a reader.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error = path_ + ": cannot open the log file: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    error = path_ + ": not a regular file; no log file is written";
    return false;
  }
  size_ = static_cast<size_t>(st.st_size);
  return true;
}

void LogFile::Rotate() {
  ::close(fd_);
  fd_ = -1;
  std::string error;
  // The rename replaces an earlier ".1", so one old file is kept at most. OpenFd then creates a
  // new file at the path and resets size_ from it.
  if (::rename(path_.c_str(), (path_ + ".1").c_str()) != 0 || !OpenFd(error)) {
    std::fprintf(stderr, "warning: %s: the log file cannot be rotated (%s); no more lines are kept\n", path_.c_str(),
                 error.empty() ? std::strerror(errno) : error.c_str());
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
}

void LogFile::Write(LogLevel level, std::string_view message) {
  if (fd_ < 0 || level < LogLevel::Warning) return;
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string(stamp) + " " + log::LevelName(level) + ": ";
  line.reserve(line.size() + message.size() + 1);
  // Line breaks become spaces, so a message cannot spread over several log lines.
  for (char c : message) line += c == '\n' || c == '\r' ? ' ' : c;
  line += '\n';
  // With a limit of 100 bytes and 90 written, a 20-byte line rotates first. An empty file takes a
  // line of any length, since rotating would not make room.
  if (size_ > 0 && size_ + line.size() > maxBytes_) {
    Rotate();
    if (fd_ < 0) return;
  }
  // One write a line: O_APPEND places it whole at the end, even beside another writer.
  ssize_t n;
  do {
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n > 0) size_ += static_cast<size_t>(n);
}

}  // namespace pt
