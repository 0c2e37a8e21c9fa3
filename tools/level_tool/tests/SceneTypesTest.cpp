// What the level tool writes, against the game's component registry: every component type it
// names is registered, every field it sets is one that type declares as scene data, and every
// value reads through that field's reader (nested records refuse unknown keys; named templates,
// materials and shaders must exist), as the scene loader reads them; every object's template
// exists too. Object references are left to the level-load tests, which resolve them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "tools/level_tool/LevelBuilder.h"

namespace pt::levels {
namespace {

// A template that is not there, and the first problem of each component, of the object and its
// children, as "file: object "X" (id 3), component T, field "f": what".
void CheckObject(const Json& o, LoadContext& ctx, std::vector<std::string>& problems) {
  ctx.object = "\"" + o.value("name", std::string()) + "\"";
  if (o.contains("id")) ctx.object += " (id " + o["id"].dump() + ")";
  if (o.contains("template")) {
    std::string error;
    if (!ctx.assets->Template(o["template"].get<std::string>(), error))
      problems.push_back(ctx.Where("") + ": " + error);
  }
  for (const Json& c : o.value("components", Json::array())) {
    const std::string typeName = c.value("type", std::string());
    ctx.component = typeName;
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        problems.push_back(ctx.Where("") + ": unknown key \"" + it.key() + "\"");
    const ComponentType* type = ComponentRegistry::Get().Find(typeName);
    if (!type) {
      problems.push_back(ctx.Where("") + ": unknown component type");
      continue;
    }
    std::unique_ptr<Component> component = type->create();
    std::string error;
    if (c.contains("fields") && !ReadFields(type->fields, type->self(component.get()), c["fields"], ctx, error, true))
      problems.push_back(error);
    ctx.fixups.clear();  // references: the level-load tests resolve them against the loaded scene
  }
  ctx.component.clear();
  for (const Json& child : o.value("children", Json::array())) CheckObject(child, ctx, problems);
}

std::vector<std::string> RegistryProblems(const Json& scene, const std::string& file) {
  RegisterAllComponents();
  static AssetDatabase assets(std::string(PT_SOURCE_DIR) + "/assets");  // named materials and textures
  LoadContext ctx;
  ctx.file = file;
  ctx.assets = &assets;
  std::vector<std::string> problems;
  for (const Json& o : scene["objects"]) CheckObject(o, ctx, problems);
  return problems;
}

Json BuildShipped(int level) {
  const std::string file = std::string(PT_SOURCE_DIR) + "/assets/levels/level_" + std::to_string(level) + ".json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  Json scene;
  std::string error;
  EXPECT_TRUE(BuildLevelScene(Json::parse(text.str()), file, scene, error)) << error;
  return scene;
}

// The eight descriptions between them use every kind of entry, so every component the tool
// can write.
class SceneTypesTest : public ::testing::TestWithParam<int> {};

TEST_P(SceneTypesTest, EveryComponentAndFieldIsRegistered) {
  Json scene = BuildShipped(GetParam());
  ASSERT_TRUE(scene.contains("objects"));
  for (const std::string& p : RegistryProblems(scene, "level_" + std::to_string(GetParam()))) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneTypesTest, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

Json* FindComponent(Json& list, const std::string& type) {
  for (Json& o : list) {
    if (o.contains("components"))
      for (Json& c : o["components"])
        if (c.value("type", std::string()) == type) return &c;
    if (o.contains("children"))
      if (Json* c = FindComponent(o["children"], type)) return c;
  }
  return nullptr;
}

// The first component of the type in the scene, in file order.
Json& FirstComponent(Json& scene, const std::string& type) {
  Json* c = FindComponent(scene["objects"], type);
  if (!c) throw std::runtime_error("no " + type + " in the scene");
  return *c;
}

void Rename(Json& object, const std::string& from, const std::string& to) {
  Json renamed = Json::object();
  for (auto it = object.begin(); it != object.end(); ++it) renamed[it.key() == from ? to : it.key()] = it.value();
  object = renamed;
}

// A slip in a name the tool writes is caught, wherever it sits.
struct WrongName {
  const char* name;
  std::function<void(Json& scene)> edit;
  std::vector<const char*> mentions;
};

class WrongNameTest : public ::testing::TestWithParam<WrongName> {};

TEST_P(WrongNameTest, IsReportedWithTheComponentAndField) {
  Json scene = BuildShipped(1);
  GetParam().edit(scene);
  std::vector<std::string> problems = RegistryProblems(scene, "level_1");
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  for (const char* m : GetParam().mentions)
    EXPECT_NE(problems[0].find(m), std::string::npos) << "no \"" << m << "\" in: " << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongNameTest,
    ::testing::Values(WrongName{"MisspeltField",
                                [](Json& s) {
                                  Rename(FirstComponent(s, "NPCVehicleInstantiator")["fields"], "destinationPayment",
                                         "destinationPaymnet");
                                },
                                {"component NPCVehicleInstantiator", "field \"destinationPaymnet\"", "no such field"}},
                      WrongName{"MisspeltFieldOfARecord",
                                [](Json& s) {
                                  Rename(FirstComponent(s, "ObjectivesManager")["fields"]["objectives"][0],
                                         "requiredAmount", "requiredAmmount");
                                },
                                {"component ObjectivesManager", "field \"objectives\"", "requiredAmmount"}},
                      WrongName{"MisspeltType",
                                [](Json& s) { FirstComponent(s, "TutorialManager")["type"] = "TutorialManger"; },
                                {"component TutorialManger", "unknown component type"}},
                      WrongName{"MisspeltFieldOnAChild",
                                [](Json& s) { Rename(FirstComponent(s, "NavSurface")["fields"], "shape", "shap"); },
                                {"object \"Road 1\"", "component NavSurface", "field \"shap\""}},
                      WrongName{"RunTimeState",
                                [](Json& s) { FirstComponent(s, "GameManager")["fields"]["rescuedCars"] = 3; },
                                {"component GameManager", "field \"rescuedCars\"", "run-time state"}},
                      WrongName{"MisspeltTemplate",
                                [](Json& s) {
                                  for (Json& o : s["objects"])
                                    if (o.value("name", std::string()) == "Sell Building")
                                      o["template"] = "kit_sel_building";
                                },
                                {"object \"Sell Building\"", "kit_sel_building"}},
                      WrongName{"ValueOfTheWrongKind",
                                [](Json& s) {
                                  FirstComponent(s, "PlayerCarController")["fields"]["snowDumpAlignPos"] =
                                      Json::array();
                                },
                                {"component PlayerCarController", "field \"snowDumpAlignPos\""}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::levels
