/*
 * Arguments go in as a command line and results come back as exit status, logged errors and parsed
 * report, all gathered before the run's temporary directory is deleted.
 */
#pragma once
// Runs the real game loop (RunApp) on the shipped assets with a fresh data directory and
// collects every error line logged on the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace pt::test {

struct LevelRun {
  int status = -1;
  std::vector<std::string> errors;
  Json report;
};

inline LevelRun RunLevel(std::vector<std::string> args, const std::string& tag) {
  namespace fs = std::filesystem;
  // Tag and process id keep runs in parallel test processes from sharing a directory.
  fs::path dir = fs::temp_directory_path() / ("pt_levels_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string reportPath = (dir / "report.json").string();
  args.insert(args.begin(), {"plowtown", "--assets", std::string(PT_SOURCE_DIR) + "/assets", "--data-dir",
                             (dir / "data").string(), "--report", reportPath});
  LevelRun run;
  int sink = log::AddSink([&run](LogLevel level, std::string_view line) {
    if (level >= LogLevel::Error) run.errors.emplace_back(line);
  });
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so args must not change until RunApp returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  run.status = RunApp(static_cast<int>(args.size()), argv.data());
  // The sink holds a reference to the local run, so it must go before this function returns.
  log::RemoveSink(sink);
  std::ifstream in(reportPath);
  // Malformed JSON yields a discarded value instead of throwing, so callers check is_object()
  // first.
  if (in) run.report = Json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return run;
}

}  // namespace pt::test
