#include "platform/services/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/services/LocalLog.h"
#include "platform/data/Json.h"
#include "platform/core/SafeFile.h"

namespace pt {

JsonLinesLog::JsonLinesLog(std::string path, std::function<double()> now)
    : path_(std::move(path)), now_(std::move(now)) {}

JsonLinesLog::~JsonLinesLog() { Close(); }

void JsonLinesLog::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool JsonLinesLog::Open() {
  std::error_code ec;
  std::filesystem::path p(path_);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string why;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // O_NONBLOCK: a FIFO in the log's place must not hold the game up; O_NOFOLLOW: a link is
    // never written through.
    int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      fd_ = fd;
      size_ = static_cast<uint64_t>(st.st_size);
      // Cut a torn last line (a crash or a full disk mid-line) back to the last newline.
      uint64_t keep = size_;
      char buf[4096];
      while (keep > 0) {
        const uint64_t from = keep > sizeof buf ? keep - sizeof buf : 0;
        ssize_t n = ::pread(fd_, buf, static_cast<size_t>(keep - from), static_cast<off_t>(from));
        if (n != static_cast<ssize_t>(keep - from)) break;
        const void* nl = ::memrchr(buf, '\n', static_cast<size_t>(n));
        if (nl) {
          keep = from + static_cast<uint64_t>(static_cast<const char*>(nl) - buf) + 1;
          break;
        }
        keep = from;
      }
      if (keep != size_ && ::ftruncate(fd_, static_cast<off_t>(keep)) == 0) size_ = keep;
      if (size_ >= maxBytes_) Rotate();
      return fd_ >= 0;
    }
    why = fd >= 0 ? std::string("it is ") + KindText(KindOf(path_)) : std::strerror(errno);
    if (fd >= 0) ::close(fd);
    if (attempt > 0 || KindOf(path_) == PathKind::Missing) break;
    // Something else in the log's place, or a log that cannot be opened: kept aside.
    std::string aside = MoveAside(path_);
    if (aside.empty()) break;
    log::Warning(path_ + ": cannot be appended to (" + why + "); kept as " + aside + ", starting a new log");
  }
  log::Warning(path_ + ": cannot open the analytics log (" + why + "); events are dropped");
  return false;
}

void JsonLinesLog::Rotate() {
  Close();
  const std::string previous = path_ + ".1";
  // The previous file goes only when it is ours to replace (a regular file or nothing).
  PathKind k = KindOf(previous);
  if ((k != PathKind::Missing && k != PathKind::Regular) || std::rename(path_.c_str(), previous.c_str()) != 0) {
    log::Warning(path_ + ": cannot rotate the analytics log to " + previous + "; starting it again");
    if (::truncate(path_.c_str(), 0) != 0)
      log::Warning(path_ + ": cannot be emptied either (" + std::strerror(errno) + ")");
  }
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  size_ = 0;
}

void JsonLinesLog::Emit(const std::string& line) {
  if (observer_) observer_(line);
  if (fd_ < 0 && !openFailed_ && !Open()) openFailed_ = true;
  if (fd_ < 0) return;
  std::string bytes = (tornTail_ ? "\n" : "") + line + "\n";
  if (size_ + bytes.size() > maxBytes_ && size_ > 0) {
    Rotate();
    if (fd_ < 0) return;
    bytes = line + "\n";
  }
  // One write per line (the file is opened for appending), so a kill never tears a line; a
  // full disk may, and then the next line starts on a fresh one.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  size_ += done;
  if (done == bytes.size()) {
    tornTail_ = false;
    ++lines_;
    return;
  }
  tornTail_ = done > 0 || tornTail_;
  if (!writeWarned_) {
    writeWarned_ = true;
    log::Warning(path_ + ": analytics event not written (" + std::strerror(errno) + "); later events are still tried");
  }
}

void JsonLinesLog::Write(const std::string& source, const std::string& event, const std::string& extraKey,
                         const std::string& extraValue) {
  Json j = Json::object();
  j["time"] = now_ ? now_() : 0.0;
  j["source"] = source;
  j["event"] = event;
  if (!extraKey.empty()) j[extraKey] = extraValue;
  Emit(j.dump(-1, ' ', false, Json::error_handler_t::replace));  // bad UTF-8 never throws
}

void JsonLinesLog::WriteLevelComplete(int level, int attemptNum, const LevelCompleteExtras& extras) {
  Json j = Json::object();
  j["time"] = now_ ? now_() : 0.0;
  j["source"] = "publisher";
  j["event"] = "LevelComplete";
  j["level"] = level;
  j["attemptNum"] = attemptNum;
  if (extras.score) j["score"] = *extras.score;
  if (extras.seconds) j["seconds"] = *extras.seconds;
  Emit(j.dump(-1, ' ', false, Json::error_handler_t::replace));  // bad UTF-8 never throws
}

void LocalAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  LogLocalService("analytics", "events are written to " + log_.Path());
  log_.Write("analytics", "initialize");
}

void LocalAnalytics::DesignEvent(const std::string& text) { log_.Write("analytics", "design", "text", text); }

void LocalPublisherKit::GameStart() { log_.Write("publisher", "GameStart"); }

void LocalPublisherKit::LevelComplete(int level, int attemptNum, const LevelCompleteExtras& extras) {
  log_.WriteLevelComplete(level, attemptNum, extras);
}

void LocalPublisherKit::HideDebugger() {
  debuggerVisible_ = false;
  log_.Write("publisher", "HideDebugger");
}

}  // namespace pt
