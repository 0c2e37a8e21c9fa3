// The kit templates from their parametric description: the shipped kits keep the footprints
// and colliders the levels and the tests rely on, draw in few batches, and the committed
// templates are what the description builds; bad descriptions give one message naming the kit
// and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/level_tool/KitBuilder.h"
#include "tools/level_tool/LevelGeometry.h"

namespace pt::levels {
namespace {

Json ShippedDescription() {
  std::ifstream in(std::string(PT_SOURCE_DIR) + "/assets/levels/kits.json");
  EXPECT_TRUE(in);
  return Json::parse(in);
}

std::vector<KitTemplate> BuildShipped() {
  std::vector<KitTemplate> kits;
  std::string error;
  EXPECT_TRUE(BuildKitTemplates(ShippedDescription(), "kits.json", kits, error)) << error;
  return kits;
}

void ForEachRenderer(const Json& object, const std::function<void(const Json& fields)>& f) {
  for (const Json& c : object.value("components", Json::array()))
    if (c["type"] == "MeshRenderer") f(c["fields"]);
  for (const Json& child : object.value("children", Json::array())) ForEachRenderer(child, f);
}

// Buildings keep the box collider over the footprint the level tool masks the snow with, so
// the levels play as before; every building with a lit twin has one, with the same collider.
TEST(KitTemplatesTest, CollidersMatchTheLevelToolsFootprints) {
  std::vector<KitTemplate> kits = BuildShipped();
  std::set<std::string> names;
  for (const KitTemplate& k : kits) names.insert(k.name);
  for (const KitTemplate& k : kits) {
    std::string base = k.name.size() > 4 && k.name.ends_with("_lit") ? k.name.substr(0, k.name.size() - 4) : k.name;
    if (base == "kit_lamp_post") base = k.name;  // the lit lamp is a kit of its own
    auto fp = KitFootprints().find(base);
    ASSERT_NE(fp, KitFootprints().end()) << k.name;
    const Json& collider = k.document["object"]["components"][0];
    if (collider["type"] == "BoxCollider") {
      EXPECT_FLOAT_EQ(collider["fields"]["size"][0].get<float>(), fp->second.x) << k.name;
      if (base != "kit_fence") {
        EXPECT_FLOAT_EQ(collider["fields"]["size"][2].get<float>(), fp->second.z) << k.name;
      }
    } else {
      EXPECT_EQ(collider["type"], "CapsuleCollider") << k.name;
      EXPECT_FLOAT_EQ(collider["fields"]["radius"].get<float>() * 2, std::min(fp->second.x, 1.0f)) << k.name;
    }
    if (LitKit(base, true) != base) {
      EXPECT_TRUE(names.count(base + "_lit")) << base << " has no lit twin";
    }
  }
}

// Colour batching draws each mesh once per material that differs in more than "_Color": the
// kits use plain colours, one shared glow and the lamp pool's material, nothing else.
TEST(KitTemplatesTest, PartsShareThreeMaterialsAtMost) {
  std::set<std::string> looks;
  bool litWindows = false;
  for (const KitTemplate& k : BuildShipped())
    ForEachRenderer(k.document["object"], [&](const Json& fields) {
      Json m = fields["material"];
      if (m.is_object()) {
        m.erase("_Color");
        litWindows |= k.name.ends_with("_lit") && m.contains("_EmissionColor");
      }
      looks.insert(m.dump());
    });
  EXPECT_LE(looks.size(), 3u);
  EXPECT_TRUE(litWindows);
}

// The committed templates are what the description builds (the ctest level_tool_check_kits
// runs the same check through the tool).
TEST(KitTemplatesTest, CommittedTemplatesMatchTheDescription) {
  for (const KitTemplate& k : BuildShipped()) {
    std::ifstream in(std::string(PT_SOURCE_DIR) + "/assets/templates/" + k.name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), WriteTemplateText(k.document)) << k.name << " is out of date: run level_tool --kits";
  }
}

struct BadKit {
  const char* name;
  const char* kit;  // the entry, replacing the first kit
  std::vector<std::string> message;
};

class BadKitTest : public ::testing::TestWithParam<BadKit> {};

TEST_P(BadKitTest, NamesTheKitAndTheField) {
  Json desc = ShippedDescription();
  desc["kits"][0] = Json::parse(GetParam().kit);
  std::vector<KitTemplate> kits;
  std::string error;
  ASSERT_FALSE(BuildKitTemplates(desc, "kits.json", kits, error));
  EXPECT_TRUE(kits.empty());
  for (const std::string& part : GetParam().message) EXPECT_NE(error.find(part), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Kits, BadKitTest,
    ::testing::Values(
        BadKit{"UnknownType", R"({"kit": "kit_igloo", "type": "igloo"})", {"kits[0]", "field \"type\"", "igloo"}},
        BadKit{"NotAKitName", R"({"kit": "house", "type": "lamp"})", {"kits[0]", "field \"kit\"", "kit_"}},
        BadKit{"MissingWalls",
               R"({"kit": "kit_house_red", "type": "house", "footprint": [8, 7], "height": 6.5, "wallHeight": 4.5,
                   "roof": "#6E2A24"})",
               {"kits[0]", "field \"walls\"", "missing"}},
        BadKit{"FlatFootprint",
               R"({"kit": "kit_house_red", "type": "house", "footprint": [8, 0], "height": 6.5, "wallHeight": 4.5,
                   "walls": "#D0654B", "roof": "#6E2A24"})",
               {"kits[0]", "field \"footprint\""}},
        BadKit{"OnePost", R"({"kit": "kit_fence", "type": "fence", "posts": 1})", {"field \"posts\"", "2 posts"}},
        BadKit{"MadeTwice", R"({"kit": "kit_tree", "type": "fir"})", {"kits[", "kit_tree", "twice"}},
        BadKit{"UnknownField",
               R"({"kit": "kit_lamp_post", "type": "lamp", "glow": true})",
               {"kits[0]", "field \"glow\"", "unknown"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::levels
