#pragma once
// Local analytics: every event is one JSON line appended (and flushed) to a log file, e.g.
//   {"time":0.0,"source":"publisher","event":"GameStart"}
//   {"time":12.5,"source":"analytics","event":"design","text":"Car Unblocked:3"}
// The file is opened on the first line, so a run that sends nothing leaves no file. Only a
// regular file is appended to (a directory, FIFO or link in its place is moved aside, never
// opened in a way that blocks); a torn last line left by a crash or a full disk is cut off, so
// every run starts on a fresh line and every line is one JSON object. Past kMaxBytes the log is
// rotated: it becomes "<path>.1" (replacing the previous one) and a new log starts. A failed
// write gives one warning; later lines are still tried.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/services/Analytics.h"

namespace pt {

class JsonLinesLog {
 public:
  // now: the game time stamped on each line.
  JsonLinesLog(std::string path, std::function<double()> now);
  ~JsonLinesLog();
  JsonLinesLog(const JsonLinesLog&) = delete;
  JsonLinesLog& operator=(const JsonLinesLog&) = delete;
  // One line {"time", "source", "event"} plus one optional string member.
  void Write(const std::string& source, const std::string& event, const std::string& extraKey = {},
             const std::string& extraValue = {});
  void WriteLevelComplete(int level, int attemptNum, const LevelCompleteExtras& extras);
  const std::string& Path() const { return path_; }
  // Sees every line as it is written (also when the file cannot be): a script's log checks.
  void Observe(std::function<void(const std::string& line)> observer) { observer_ = std::move(observer); }
  int LinesWritten() const { return lines_; }
  static constexpr uint64_t kDefaultMaxBytes = 4u << 20;
  // The size past which the log is rotated (tests make it small).
  void MaxBytes(uint64_t bytes) { maxBytes_ = bytes; }

 private:
  void Emit(const std::string& line);
  bool Open();
  void Close();
  void Rotate();
  std::string path_;
  std::function<double()> now_;
  std::function<void(const std::string&)> observer_;
  int fd_ = -1;
  bool openFailed_ = false;
  bool writeWarned_ = false;
  bool tornTail_ = false;  // the last write stopped mid-line: the next one starts a new line
  uint64_t size_ = 0;
  uint64_t maxBytes_ = kDefaultMaxBytes;
  int lines_ = 0;
};

class LocalAnalytics final : public AnalyticsService {
 public:
  explicit LocalAnalytics(JsonLinesLog& log) : log_(log) {}
  void Initialize() override;
  bool Initialized() const override { return initialized_; }
  void DesignEvent(const std::string& text) override;

 private:
  JsonLinesLog& log_;
  bool initialized_ = false;
};

class LocalPublisherKit final : public PublisherKit {
 public:
  explicit LocalPublisherKit(JsonLinesLog& log) : log_(log) {}
  void GameStart() override;
  void LevelComplete(int level, int attemptNum, const LevelCompleteExtras& extras = {}) override;
  void HideDebugger() override;
  bool DebuggerVisible() const { return debuggerVisible_; }
  void ShowDebugger() { debuggerVisible_ = true; }

 private:
  JsonLinesLog& log_;
  bool debuggerVisible_ = false;
};

}  // namespace pt
