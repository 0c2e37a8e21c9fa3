#include "platform/services/JsonLinesAnalytics.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace pt {

JsonLinesLog::JsonLinesLog(std::string path, std::function<double()> now) : path_(std::move(path)), now_(std::move(now)) {}

JsonLinesLog::~JsonLinesLog() {
  if (file_) std::fclose(file_);
}

void JsonLinesLog::Emit(const std::string& line) {
  if (!file_ && !failed_) {
    std::error_code ec;
    std::filesystem::path p(path_);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      failed_ = true;
      log::Warning(path_ + ": cannot open the analytics log; events are dropped");
    }
  }
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);  // a crash loses no event
  ++lines_;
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
