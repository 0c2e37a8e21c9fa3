#pragma once
// A headless engine for tests: routines and tweens installed, frames advanced at 1/60 s. Tests
// that need more of the game's systems use SystemsTest (SystemsFixture.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/routine/RoutineModule.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"

namespace pt::test {

// Appends every hook call to a shared log as "name:Hook".
struct HookLog {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  bool Has(const std::string& s) const {
    for (auto& l : lines)
      if (l == s) return true;
    return false;
  }
  int IndexOf(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<int>(i);
    return -1;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(std::make_unique<Engine>()) { InstallRoutines(*engine); }
  // An engine without systems, for a fixture that installs them itself.
  struct NoSystems {};
  explicit EngineTest(NoSystems) : engine(std::make_unique<Engine>()) {}
  ~EngineTest() override { engine.reset(); }

  // Advances n frames of 1/60 s.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->Frame(dt)) << engine->scenes().LastError();
  }
  SceneManager& scenes() { return engine->scenes(); }
  Scene& scene() { return engine->scenes().ActiveScene(); }

  // Declared before the engine so that hooks run while the engine shuts down can still log.
  HookLog log;
  std::unique_ptr<Engine> engine;
};

}  // namespace pt::test
