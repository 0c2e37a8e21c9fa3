#pragma once
// A fresh folder per test, named for the test and the process (parallel runs of the suite never
// share one), and the warnings logged while the test runs, captured with stderr kept quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace pt::test {

// A folder in the temporary directory named for the running test and this process, so parallel
// runs of the suite never share one (a parameterised test's "/" becomes "_").
inline std::filesystem::path TestFolder(const std::string& prefix) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / (prefix + name + "_" + std::to_string(::getpid()));
}

// A file's whole content, as bytes ("" when it cannot be read).
inline std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class TempDirTest : public ::testing::Test {
 protected:
  // create = false leaves the folder for the test to make (or to find missing).
  explicit TempDirTest(std::string prefix, bool create = true) : prefix_(std::move(prefix)), create_(create) {}
  void SetUp() override {
    dir = TestFolder(prefix_);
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
