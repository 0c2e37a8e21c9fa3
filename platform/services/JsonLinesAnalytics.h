#pragma once
// Local analytics: every event is one JSON line appended (and flushed) to a log file, e.g.
//   {"time":0.0,"source":"publisher","event":"GameStart"}
//   {"time":12.5,"source":"analytics","event":"design","text":"Car Unblocked:3"}
// The file is opened on the first line, so a run that sends nothing leaves no file.
#include <cstdio>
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
  int LinesWritten() const { return lines_; }

 private:
  void Emit(const std::string& line);
  std::string path_;
  std::function<double()> now_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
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
