// Bad rescue data in a level file stops the load with a message naming the object, the
// component and the field.
#include "game/rescue/RescueFixture.h"

namespace pt::test {
namespace {

// One broken component per case, with `fields` pasted unchanged into the scene as JSON.
struct BadDataCase {
  const char* name;
  const char* component;
  const char* fields;
  const char* mentions;  // the field or value the message names
};

class RescueSceneDataTest : public RescueTest, public ::testing::WithParamInterface<BadDataCase> {};

// The load must fail as a whole instead of skipping the bad field. The error is searched for four
// separate pieces, the file, object, component and field or value, so its wording and their order
// may change freely.
TEST_P(RescueSceneDataTest, ABadFieldStopsTheLoadWithAMessageNamingIt) {
  const BadDataCase& c = GetParam();
  EXPECT_FALSE(Load(std::string(R"(, {"name": "Broken", "components": [{"type": ")") + c.component +
                    R"(", "fields": )" + c.fields + "}]}"));
  const std::string& error = scenes().LastError();
  EXPECT_NE(error.find("rescue.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Broken"), std::string::npos) << error;
  EXPECT_NE(error.find(c.component), std::string::npos) << error;
  EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
}

// The cases cover different kinds of mistake: a value of the wrong type, a misspelled field name,
// a template that does not exist, and an id, 999, that no object in this scene carries. For the
// missing template the message must name the value, "no_such_box", instead of the field.
INSTANTIATE_TEST_SUITE_P(
    Fields, RescueSceneDataTest,
    ::testing::Values(
        BadDataCase{"PetRewardNotANumber", "PetController", R"({"rescueReward": "lots"})", "rescueReward"},
        BadDataCase{"PetUnknownField", "PetController", R"({"rescueRewrd": 5})", "rescueRewrd"},
        BadDataCase{"PassengerTagNotAString", "PassengerController", R"({"destinationTag": 3})", "destinationTag"},
        BadDataCase{"SupplyMissingTemplate", "SupplyController", R"({"supplyPrefab": "no_such_box"})", "no_such_box"},
        BadDataCase{"AirportMissingArea", "Level_8_Manager", R"({"landAreaTriggersManager": 999})",
                    "landAreaTriggersManager"},
        BadDataCase{"AirportPlanesNotAList", "Level_8_Manager", R"({"planePrefabs": "plane"})", "planePrefabs"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
