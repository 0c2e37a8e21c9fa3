#pragma once
// A headless engine with the game's systems a test names, installed the app's way and in its
// order (InstallStandardSystems), and a folder of its own per test for storage and services.
// Steps() advances frames of one physics step each. No sound device is opened. SystemsGlTest
// draws into an offscreen GL ES 3 context instead of the null renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/boot/StandardSystems.h"
#include "support/EngineFixture.h"
#include "support/GlFixture.h"
#include "support/TempDirTest.h"

namespace pt::test {

// The options of a test's systems (no sound device).
inline StandardSystemsOptions TestSystems(Systems systems) {
  StandardSystemsOptions o;
  o.systems = systems;
  return o;
}
// The shipped assets and account settings.
inline std::string SourceAssets() { return std::string(PT_SOURCE_DIR) + "/assets"; }
inline std::string ShippedAccountSettings() { return SourceAssets() + "/config/services.json"; }
// Installs with storage and services in `dir` unless the options name their own folders.
inline StandardSystems InstallTestSystems(Engine& engine, StandardSystemsOptions& o, const std::filesystem::path& dir,
                                          std::string& error) {
  if (o.storage.dataDir.empty()) o.storage.dataDir = dir.string();
  if (o.services.dataDir.empty()) o.services.dataDir = dir.string();
  return InstallStandardSystems(engine, o, error);
}

class SystemsTest : public EngineTest {
 protected:
  explicit SystemsTest(StandardSystemsOptions o) : EngineTest(NoSystems{}), options(std::move(o)) {
    dir = TestFolder("pt_");
    std::filesystem::remove_all(dir);
    Install();
  }
  ~SystemsTest() override {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  static constexpr float kDt = 0.02f;  // a frame of one physics step
  void Steps(int n) { Frames(n, kDt); }
  // The named object anywhere in the scenes (inactive ones too); a test failure without one.
  GameObject& Obj(const std::string& name) {
    GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return *o;
  }
  GameObject* Find(const std::string& name) { return scenes().FindByName(name, true); }

  // One more start: a new engine with the same systems (options may have changed).
  void Relaunch() {
    engine.reset();
    engine = std::make_unique<Engine>();
    Install();
  }

  StandardSystemsOptions options;
  StandardSystems systems;
  std::filesystem::path dir;

 private:
  void Install() {
    std::string error;
    systems = InstallTestSystems(*engine, options, dir, error);
    EXPECT_TRUE(systems.ok()) << error;
  }
};

class SystemsGlTest : public GlEngineTest {
 protected:
  explicit SystemsGlTest(StandardSystemsOptions o) : GlEngineTest(NoSystems{}), options(std::move(o)) {
    dir = TestFolder("pt_");
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    GlEngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // StartGl installs the systems, the renderer on the context.
  RenderSystem* InstallOnContext(GpuContext& c, std::string& err) override {
    options.systems = options.systems | Systems::Render;
    options.render.context = &c;
    systems = InstallTestSystems(*engine, options, dir, err);
    return systems.ok() ? systems.render : nullptr;
  }

  StandardSystemsOptions options;
  StandardSystems systems;
  std::filesystem::path dir;
};

}  // namespace pt::test
