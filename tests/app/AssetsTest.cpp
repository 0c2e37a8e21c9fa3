// The game's own asset files: every template builds into a scene without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/Registration.h"
#include "platform/data/AssetDatabase.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

class GameAssetsTest : public EngineTest {
 protected:
  GameAssetsTest() : db(std::string(PT_SOURCE_DIR) + "/assets") { RegisterComponentTypes(); }
  AssetDatabase db;
};

TEST_F(GameAssetsTest, EveryTemplateBuilds) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(PT_SOURCE_DIR) + "/assets/templates"))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::string error;
    auto tpl = db.Template(name, error);
    ASSERT_TRUE(tpl) << name << ": " << error;
    GameObject* o = scenes().Instantiate(*tpl);
    EXPECT_NE(o, nullptr) << name << ": " << scenes().LastError();
  }
  Frames(2);  // their first frames run without a message either
}

}  // namespace
}  // namespace pt::test
