#pragma once
// Runs the game's entry point in-process with these arguments (after the program name).
#include <string>
#include <vector>

#include "app/App.h"

namespace pt::test {

inline int RunPlowtown(std::vector<std::string> args) {
  args.insert(args.begin(), "plowtown");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunApp(static_cast<int>(args.size()), argv.data());
}

}  // namespace pt::test
