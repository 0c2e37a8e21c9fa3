#pragma once
// A fresh folder per test, named for the test and the process (parallel runs of the suite never
// share one), and the warnings logged while the test runs, captured with stderr kept quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace pt::test {

class TempDirTest : public ::testing::Test {
 protected:
  // create = false leaves the folder for the test to make (or to find missing).
  explicit TempDirTest(std::string prefix, bool create = true) : prefix_(std::move(prefix)), create_(create) {}
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    if (create_) std::filesystem::create_directories(dir);
    sink = log::AddSink([this](LogLevel l, std::string_view m) {
      if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    log::SetStderr(false);
  }
  void TearDown() override {
    log::RemoveSink(sink);
    log::SetStderr(true);
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  int sink = 0;
  std::vector<std::string> warnings;

 private:
  std::string prefix_;
  bool create_;
};

}  // namespace pt::test
