// The level tool: what a description lays out (snow grids, traffic wiring, tutorial order), the
// messages for bad descriptions, and --check against a scene file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tools/level_tool/LevelBuilder.h"
#include "tools/level_tool/LookContrast.h"

namespace pt::levels {
namespace {

// A small level: one road along x, the base south of it, one toll road with a car.
Json SmallLevel() {
  // The road is 10 wide, so it covers z -5 to 5, the same band as the snow rectangle. The tests
  // derive their numbers from these coordinates and change one thing at a time, so moving a point
  // here shifts expected values in many cases below.
  return Json::parse(R"({
    "title": "Test Town",
    "bounds": [-40, -40, 40, 40],
    "truck": {"at": [0, -20]},
    "sell": {"at": [-15, -35]},
    "shop": {"at": [15, -35]},
    "exit": {"at": [35, 0], "yaw": 90},
    "roads": [{"from": [-40, 0], "to": [40, 0], "width": 10}],
    "snow": [{"name": "Street Snow", "rect": [-20, -5, 20, 5]}],
    "traffic": [{"name": "West", "spawn": [-38, 0], "block": [-18, 0], "destination": [30, 0], "destinationYaw": 90}],
    "objectives": [{"type": "RescueCar", "amount": 1, "text": "Rescue the car"}]
  })");
}

// Returns a value, so it can only use EXPECT_TRUE: a failed build is recorded together with its
// message, and the caller carries on with whatever the scene holds.
Json Build(const Json& desc) {
  Json scene;
  std::string error;
  EXPECT_TRUE(BuildLevelScene(desc, "test.json", scene, error)) << error;
  return scene;
}

// Searches depth first, testing an object before its children, so the first match in that order
// wins. The result points into the list passed in, so the scene must be kept in a variable that
// outlives the pointer.
const Json* FindNamed(const Json& list, const std::string& name) {
  for (auto& o : list) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const Json* c = FindNamed(o["children"], name)) return c;
  }
  return nullptr;
}

// Returns the fields of the first component of that type. A missing component fails the test here
// by name instead of stopping the run.
const Json& Fields(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  // Static because the function returns a reference, which has to stay valid after the call.
  static const Json none;
  ADD_FAILURE() << "no " << type << " on " << object.value("name", "");
  return none;
}

// The snow grid follows the field layout rule: cells at (column x space, 0, row x space) from the
// field's position, column-major, with '.' where a building or the off-road ground is.
struct SnowCase {
  const char* name;
  std::function<void(Json&)> edit;
  // Holds two numbers only: index 1 is z, which the test compares with index 2 of the scene's
  // three-part position.
  std::vector<float> position;  // field position x, z
  int columns, rows;
  // One string per row along z, one character per column along x, with '#' for a cell that has
  // snow.
  std::vector<std::string> mask;  // empty: a full rectangle
};

class SnowLayoutTest : public ::testing::TestWithParam<SnowCase> {};

TEST_P(SnowLayoutTest, LaysTheGridOutOnTheRoadsAroundTheBuildings) {
  // GetParam returns a reference to the stored case, so the edit works on a fresh SmallLevel and
  // no case sees another's changes.
  const SnowCase& c = GetParam();
  Json desc = SmallLevel();
  c.edit(desc);
  Json scene = Build(desc);
  const Json* field = FindNamed(scene["objects"], "Street Snow");
  ASSERT_NE(field, nullptr);
  EXPECT_FLOAT_EQ((*field)["position"][0].get<float>(), c.position[0]);
  EXPECT_FLOAT_EQ((*field)["position"][2].get<float>(), c.position[1]);
  const Json& f = Fields(*field, "SnowTriggersManagerPathfinding");
  EXPECT_EQ(f["areaWidth"], c.columns);
  EXPECT_EQ(f["areaLength"], c.rows);
  if (c.mask.empty()) {
    // A grid with no cell left out carries no mask key at all, rather than a mask made only of
    // '#'.
    EXPECT_FALSE(f["grid"].contains("mask")) << f["grid"].dump();
  } else {
    EXPECT_EQ(f["grid"]["mask"], Json(c.mask));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnowLayoutTest,
    ::testing::Values(SnowCase{"RoadRectangleIsFull", [](Json&) {}, {-18.75f, -3.75f}, 16, 4, {}},
                      SnowCase{"OffGridRectSnapsToTheSpacing",
                               [](Json& d) {
                                 // The rectangle is 8 units wide but gets 4 columns at 2.5
                                 // spacing: centres run from -18.75 to -11.25, so the cells cover
                                 // x -20 to -10.
                                 d["snow"][0]["rect"] = {-19, -5, -11, 5};
                               },
                               {-18.75f, -3.75f},
                               4,
                               4,
                               {}},
                      SnowCase{"OnlyRoadCellsOnARectWiderThanTheRoad",
                               [](Json& d) {
                                 // Rows start at z -8.75 in steps of 2.5. Rows 2 to 5 have centres
                                 // from -3.75 to 3.75, inside the road's half width of 5; the
                                 // other four lie off it and are masked.
                                 d["snow"][0]["rect"] = {-5, -10, 5, 10};
                               },
                               {-3.75f, -8.75f},
                               4,
                               8,
                               {"....", "....", "####", "####", "####", "####", "....", "...."}},
                      SnowCase{"EverywhereWhenAskedForAll",
                               [](Json& d) {
                                 d["snow"][0]["rect"] = {-5, -10, 5, 10};
                                 // The same rectangle as the case before, so the missing mask
                                 // comes from this rule alone.
                                 d["snow"][0]["on"] = "all";
                               },
                               {-3.75f, -8.75f},
                               4,
                               8,
                               {}},
                      SnowCase{"NoCellsUnderAHouse",
                               [](Json& d) {
                                 // The 4 by 4 footprint covers -2 to 2 on both axes. Centres at
                                 // -1.25 and 1.25 fall inside it, which clears columns 3 and 4 of
                                 // rows 1 and 2.
                                 d["snow"][0]["rect"] = {-10, -5, 10, 5};
                                 d["props"] =
                                     Json::parse(R"([{"kit": "kit_house_red", "at": [0, 0], "footprint": [4, 4]}])");
                               },
                               {-8.75f, -3.75f},
                               8,
                               4,
                               {"########", "###..###", "###..###", "########"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LevelBuilderTest, WiresTheTrafficTheTutorialAndTheShop) {
  Json desc = SmallLevel();
  desc["traffic"].push_back(Json::parse(
      R"({"name": "East", "spawn": [38, 0], "block": [18, 0], "destination": [-30, 0], "destinationYaw": -90, "active": false})"));
  // East is listed first here although West comes first in the traffic list, so the check further
  // down can tell the two orders apart.
  desc["tutorial"] = Json::parse(R"({"tolls": ["East", "West"], "baseLock": {"at": [0, -10]}})");
  Json scene = Build(desc);
  const Json& objs = scene["objects"];
  const Json* west = FindNamed(objs, "Spawner West");
  const Json* east = FindNamed(objs, "Spawner East");
  const Json* block = FindNamed(objs, "Block West");
  const Json* dest = FindNamed(objs, "Destination West");
  // Stops the test before any of these pointers is dereferenced.
  ASSERT_TRUE(west && east && block && dest);
  const Json& spawn = Fields(*west, "NPCVehicleInstantiator");
  // Scene objects refer to each other by id, so the wiring is checked against the id of the object
  // found by name.
  EXPECT_EQ(spawn["roadUnlockTrigger"], (*block)["id"]);
  EXPECT_EQ(spawn["destinationCollider"], (*dest)["id"]);
  EXPECT_EQ((*dest)["tag"], "NPCExitTrigger");
  // The car spawns at x -38 and its block is at x -18, so a yaw of 90 points along +x.
  EXPECT_FLOAT_EQ((*west)["rotation"][1].get<float>(), 90);  // facing its road block
  // The enabled flag sits on the component beside its type, not among its fields, so Fields cannot
  // reach it.
  for (auto& c : (*east)["components"]) {
    if (c["type"] == "NPCVehicleInstantiator") {
      EXPECT_EQ(c["enabled"], false);
    }
  }

  // The tutorial's toll list keeps the description's order, and its positions are the blocks.
  const Json& tut = Fields(*FindNamed(objs, "Tutorial"), "TutorialManager");
  EXPECT_EQ(tut["incomingTolls"], Json::array({(*east)["id"], (*west)["id"]}));
  EXPECT_EQ(tut["tollPos1"], (*FindNamed(objs, "Block East"))["id"]);
  // Only two tolls are listed, so the third position is present in the scene as null.
  EXPECT_EQ(tut["tollPos3"], nullptr);
  EXPECT_EQ(tut["baseAreaLock"], (*FindNamed(objs, "Base Lock"))["id"]);

  // The shop sits on the HUD's root with the same three tracks in every level.
  const Json& shop = Fields(*FindNamed(objs, "HUD"), "UpgradeManager");
  // An assertion, because the price check below indexes the first speed upgrade.
  ASSERT_EQ(shop["speedUpgrades"].size(), 6u);
  ASSERT_EQ(shop["plowUpgrades"].size(), 6u);
  ASSERT_EQ(shop["truckUpgrades"].size(), 3u);
  EXPECT_LE(shop["speedUpgrades"][0]["price"].get<int>(), 50);  // the first purchase right at the shop's opening
  EXPECT_EQ(shop["shopCam"], "Player Truck/ShopCam");
}

TEST(LevelBuilderTest, TheSoundscapeFollowsTheLook) {
  // An empty look gives the day volumes, night alone lowers both, and volumes given in the look
  // win over the night values.
  struct Case {
    const char* look;
    double music, wind;
  } cases[] = {{"{}", 0.4, 0.5},
               {R"({"night": true})", 0.28, 0.25},
               {R"({"night": true, "music": 0.5, "wind": 0.125})", 0.5, 0.125}};
  for (auto& c : cases) {
    Json desc = SmallLevel();
    desc["look"] = Json::parse(c.look);
    const Json scene = Build(desc);
    const Json* env = FindNamed(scene["objects"], "Environment");
    ASSERT_NE(env, nullptr);
    const Json& a = Fields(*env, "LevelAmbience");
    EXPECT_EQ(a["music"], "Music") << c.look;
    EXPECT_EQ(a["ambience"], "Wind") << c.look;
    EXPECT_DOUBLE_EQ(a["musicVolume"].get<double>(), c.music) << c.look;
    EXPECT_DOUBLE_EQ(a["ambienceVolume"].get<double>(), c.wind) << c.look;
  }
}

// Beyond an exit destination, where its road ends or just inside the walls, a volume that
// removes the vehicles driving on from it; it meets only vehicles.
TEST(LevelBuilderTest, PutsAVehicleExitAtTheEndOfEveryExitRoad) {
  Json desc = SmallLevel();  // the road (caps to x 45) runs on into the east wall at 40
  // This second car has exit set to false, so the count of one below shows that its destination
  // gets no volume.
  desc["traffic"].push_back(Json::parse(
      R"({"name": "Stop", "spawn": [-38, 2], "block": [-18, 2], "destination": [10, 0], "exit": false, "stopAtDestination": true})"));
  Json scene = Build(desc);
  const Json& objs = scene["objects"];
  const Json* exits = FindNamed(objs, "Vehicle Exits");
  ASSERT_TRUE(exits);
  ASSERT_EQ((*exits)["children"].size(), 1u) << "only the exit destination gets one";
  const Json& v = (*exits)["children"][0];
  EXPECT_EQ(v["name"], "Vehicle Exit Destination West");
  EXPECT_EQ(v["layer"], "VehicleExit");
  // The wall at 40 less the half-unit gap puts the far face at 39.5. Taking off half the volume's
  // depth, 2, leaves its centre at 37.5.
  EXPECT_NEAR(v["position"][0].get<float>(), 40 - 0.5f - 2, 1e-4f);  // its far face half a unit inside the wall
  EXPECT_NEAR(v["position"][2].get<float>(), 0, 1e-4f);
  EXPECT_FLOAT_EQ(v["rotation"][1].get<float>(), 90);
  bool destroys = false;
  for (auto& c : v["components"]) destroys = destroys || c["type"] == "DestroyTriggered";
  EXPECT_TRUE(destroys);
  const Json& physics = Fields(*FindNamed(objs, "Managers"), "PhysicsSettings");
  // The pair limits the exit layer to collisions with NPC vehicles, so the player's truck is not
  // on the list.
  EXPECT_EQ(physics["onlyLayerCollisions"], Json::parse(R"([["VehicleExit", "NPCVehicle"]])"));
  // With the walls further out, at the road's own end.
  desc["bounds"] = {-40, -40, 60, 40};
  Json wide = Build(desc);
  const Json* wideExits = FindNamed(wide["objects"], "Vehicle Exits");
  ASSERT_TRUE(wideExits);
  // The road ends at x 40 and its cap adds half the width, 5. The far face is then near 45 and the
  // centre near 43, well short of the wall at 60.
  EXPECT_NEAR((*wideExits)["children"][0]["position"][0].get<float>(), 45 - 2, 0.3f);
}

TEST(LevelBuilderTest, TheSceneTextReadsBackAsTheSameScene) {
  Json scene = Build(SmallLevel());
  std::string text = WriteSceneText(scene);
  EXPECT_EQ(Json::parse(text), scene);
  // --check compares whole texts, so output that varied between runs would report an unchanged
  // level as out of date.
  EXPECT_EQ(WriteSceneText(Build(SmallLevel())), text);  // the same description, the same bytes
}

// A bad description: the message names the file, the entry and the field.
struct BadCase {
  const char* name;
  std::function<void(Json&)> edit;
  // Each of these fragments must appear somewhere in the message; their order and the words
  // between them are free.
  std::vector<const char*> mentions;
};

class BadDescriptionTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDescriptionTest, StopsWithAMessageNamingTheEntryAndField) {
  const BadCase& c = GetParam();
  Json desc = SmallLevel();
  c.edit(desc);
  Json scene;
  std::string error;
  ASSERT_FALSE(BuildLevelScene(desc, "levels/bad.json", scene, error));
  // rfind with start position 0 can only match at the beginning, so this tests that the message
  // starts with the source name passed in.
  EXPECT_EQ(error.rfind("levels/bad.json: ", 0), 0u) << error;
  for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "no \"" << m << "\" in: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescriptionTest,
    ::testing::Values(
        BadCase{"NotAnObject", [](Json& d) { d = Json::array(); }, {"level", "expected an object"}},
        BadCase{"MissingTitle", [](Json& d) { d.erase("title"); }, {"field \"title\"", "missing"}},
        BadCase{"UnknownTopField", [](Json& d) { d["snwo"] = 1; }, {"field \"snwo\"", "unknown field"}},
        BadCase{"TypoInAnEntry",
                [](Json& d) {
                  // The correctly spelled destination is still there, so only the check for
                  // unknown fields can reject this entry.
                  d["traffic"][0]["destinaton"] = {0, 0};
                },
                {"traffic[0]", "destinaton", "unknown field"}},
        BadCase{"PointNotAPair", [](Json& d) { d["truck"]["at"] = "here"; }, {"truck", "field \"at\"", "[x, z]"}},
        BadCase{"PointOutsideTheBounds",
                [](Json& d) {
                  d["roads"][0]["to"] = {90, 0};
                },
                {"roads[0]", "field \"to\"", "outside"}},
        BadCase{"NoRoads", [](Json& d) { d["roads"] = Json::array(); }, {"field \"roads\"", "at least one road"}},
        BadCase{"NegativeWidth", [](Json& d) { d["roads"][0]["width"] = -2; }, {"roads[0]", "width", "greater than 0"}},
        BadCase{"EmptyRect",
                [](Json& d) {
                  // x0 equals x1, so a rectangle of zero width is refused as well as a reversed
                  // one.
                  d["snow"][0]["rect"] = {5, -5, 5, 5};
                },
                {"snow[0]", "rect", "x0 < x1"}},
        BadCase{"SnowOffTheRoads",
                [](Json& d) {
                  // Inside the bounds, but z 20 to 30 is clear of the road's -5 to 5, so the
                  // default rule leaves nothing to lay.
                  d["snow"][0]["rect"] = {-20, 20, 20, 30};
                },
                {"snow[0]", "rect", "no cell"}},
        BadCase{"AmountAboveFull", [](Json& d) { d["snow"][0]["amount"] = 2; }, {"snow[0]", "amount"}},
        BadCase{"UnknownSnowRule", [](Json& d) { d["snow"][0]["on"] = "gardens"; }, {"snow[0]", "field \"on\""}},
        BadCase{"OverlappingAreas",
                [](Json& d) {
                  d["snow"].push_back(d["snow"][0]);
                  // The copy is renamed so that the duplicate name check does not fire first. Its
                  // rectangle shares x 10 to 20 with Street Snow.
                  d["snow"][1]["name"] = "More Snow";
                  d["snow"][1]["rect"] = {10, -5, 30, 5};
                },
                {"snow[1]", "rect", "overlaps", "Street Snow"}},
        BadCase{"DuplicateNames", [](Json& d) { d["snow"].push_back(d["snow"][0]); }, {"snow[1]", "used twice"}},
        BadCase{"BlockTooClose",
                [](Json& d) {
                  // Only 12 units from the spawn at x -38, under the 18 the message asks for;
                  // SmallLevel leaves 20.
                  d["traffic"][0]["block"] = {-26, 0};
                },
                {"traffic[0]", "block", "18 units"}},
        BadCase{"ExitRoadTooShort",
                [](Json& d) {
                  // Leaves 4 units to the wall at 40, where SmallLevel leaves 10. The volume takes
                  // 4 units plus the half-unit gap, so it cannot fit beyond this destination.
                  d["traffic"][0]["destination"] = {36, 0};
                },
                {"exit", "Destination West", "beyond it"}},
        BadCase{"ExitRoadEndsOnAnotherRoute",
                [](Json& d) {
                  // Points at x 48 need the wider bounds to be accepted. They also let West's
                  // volume move out to its road's end, next to the route of North along x 48.
                  d["bounds"] = {-40, -40, 60, 40};
                  d["roads"].push_back(Json::parse(R"({"from": [48, -30], "to": [48, 30]})"));
                  d["traffic"].push_back(Json::parse(
                      R"({"name": "North", "spawn": [48, -28], "block": [48, -8], "destination": [48, 25]})"));
                },
                {"exit", "Destination West", "roads[1]", "other traffic"}},
        BadCase{"BadColour",
                [](Json& d) {
                  d["look"] = Json{{"sky", "blue"}};
                },
                {"look", "field \"sky\"", "colour"}},
        BadCase{"WindTooLoud",
                [](Json& d) {
                  d["look"] = Json{{"wind", 1.5}};
                },
                {"look", "field \"wind\"", "volume"}},
        // Snow must stand out of the ground and the road, in the level's colours and the random grounds.
        BadCase{"SnowLikeTheGround",
                [](Json& d) {
                  // The edit changes the ground, but the message is filed under snow, the other
                  // colour of the pair. A maintainer who changes which side gets the blame must
                  // update these cases.
                  d["look"] = Json{{"ground", "#F2F5FA"}};
                },
                {"look", "field \"snow\"", "#F2F5FA", "the ground", "contrast"}},
        BadCase{"GroundLikeTheRoad",
                [](Json& d) {
                  d["look"] = Json{{"ground", "#505560"}};
                },
                {"look", "field \"ground\"", "the road", "contrast"}},
        BadCase{"PaleRandomGround",
                [](Json& d) {
                  // The pale colour is second in the list, so a check that looked only at the
                  // first entry would miss it.
                  d["look"] = Json{{"snowSurfaceColors", {"#97AFC6", "#EAF2FF"}}};
                },
                {"look", "field \"snow\"", "random ground", "#EAF2FF"}},
        BadCase{"TracksLikeTheSnow",
                [](Json& d) {
                  // groundShade is the colour the messages call the tracks, and it too is weighed
                  // against the snow.
                  d["look"] = Json{{"groundShade", "#C0CCD8"}};
                },
                {"look", "field \"snow\"", "the tracks", "#C0CCD8"}},
        BadCase{"AreaSnowLikeTheRoad",
                [](Json& d) { d["snow"][0]["color"] = "#606470"; },
                {"snow[0]", "field \"color\"", "the road"}},
        BadCase{"RefillLikeTheGround",
                [](Json& d) {
                  d["look"] = Json{{"snowRefill", "#9CB2C8"}};
                },
                {"look", "field \"snowRefill\"", "the ground"}},
        BadCase{"UnknownObjective",
                [](Json& d) { d["objectives"][0]["type"] = "RescueCat"; },
                {"objectives[0]", "field \"type\"", "RescueCat", "RescuePet"}},
        BadCase{"ZeroAmount", [](Json& d) { d["objectives"][0]["amount"] = 0; }, {"objectives[0]", "amount"}},
        BadCase{"TollNotInTraffic",
                [](Json& d) {
                  // Tolls are given by traffic name, and West is the only one in SmallLevel.
                  d["tutorial"] = Json{{"tolls", {"North"}}};
                },
                {"tutorial", "tolls", "North"}},
        BadCase{"PassengersWithoutTerminal",
                [](Json& d) { d["passengers"] = Json::parse(R"([{"at": [0, 10]}])"); },
                {"field \"passengers\"", "terminal"}},
        BadCase{"RunwayFieldMissing",
                [](Json& d) {
                  // landingSnow names an area that exists, so the message has to single out
                  // departureSnow.
                  d["runways"] =
                      Json::parse(R"({"landing": {"at": [0, 10], "planeSpawn": [0, 20], "exitPoint": [0, 15]},
                    "departure": {"at": [10, 10], "planeSpawn": [10, 20], "exitPoint": [10, 15]},
                    "landingSnow": "Street Snow", "departureSnow": "Runway Snow"})");
                },
                {"runways", "departureSnow", "Runway Snow"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The contrast check knows the road by the colour of its material.
TEST(LookContrastTest, RoadColourIsTheRoadMaterials) {
  std::ifstream in(std::string(PT_SOURCE_DIR) + "/assets/materials/Road.json");
  std::stringstream text;
  text << in.rdbuf();
  // The tool compares against a constant, so this ties it to the material file: recolouring the
  // road means changing both.
  EXPECT_EQ(Json::parse(text.str())["_Color"].get<std::string>(), levels::kRoadColor);
  // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white on black gives
  // 1.05 / 0.05 = 21, the largest possible, and equal colours give 1.
  EXPECT_NEAR(levels::ContrastRatio("#FFFFFF", "#000000"), 21.0f, 1e-3f);
  EXPECT_NEAR(levels::ContrastRatio("#777777", "#777777"), 1.0f, 1e-6f);
  EXPECT_NEAR(levels::ContrastRatio("#FFFFFF", "#767676"), 4.54f, 0.01f);
}

// --check: 0 when the scene is what the description builds, 1 when it drifted, 2 on bad input.
class CheckModeTest : public ::testing::Test {
 protected:
  CheckModeTest() {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("pt_level_tool_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~CheckModeTest() override { std::filesystem::remove_all(dir); }
  // Runs the real binary through the shell and returns its exit status, so main's argument
  // handling is tested too. Arguments must already be quoted, as P does.
  int Tool(const std::string& args) {
    std::string cmd = std::string("'") + PT_LEVEL_TOOL_BIN + "' " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    // A tool killed by a signal has no exit status; -1 matches none of the expected values, so a
    // crash fails the test.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string P(const char* name) const { return "'" + (dir / name).string() + "'"; }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tool is started.
  void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::filesystem::path dir;
};

TEST_F(CheckModeTest, ReportsDriftAndBadInputByStatus) {
  Write("level.json", SmallLevel().dump());
  // A missing scene counts as out of date, status 1, and not as an unreadable input, status 2.
  EXPECT_EQ(Tool("--check " + P("level.json") + " " + P("scene.json")), 1);  // not built yet
  ASSERT_EQ(Tool(P("level.json") + " " + P("scene.json")), 0);
  EXPECT_EQ(Tool("--check " + P("level.json") + " " + P("scene.json")), 0);
  Json changed = SmallLevel();
  // Only the description changes; the scene on disk is still the one built from the old truck
  // position, which makes it stale.
  changed["truck"]["at"] = {5, -20};
  Write("level.json", changed.dump());
  EXPECT_EQ(Tool("--check " + P("level.json") + " " + P("scene.json")), 1);
  Write("broken.json", "{\"title\": ");
  EXPECT_EQ(Tool(P("broken.json") + " " + P("out.json")), 2);
  // Parsing fails before the output is opened, so bad input neither creates nor truncates a scene
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
  EXPECT_EQ(Tool(P("missing.json") + " " + P("out.json")), 2);
  EXPECT_EQ(Tool(P("level.json")), 2);  // usage
}

// Every shipped description builds the committed scene (the same check the build's ctest runs).
TEST(ShippedLevelsTest, CommittedScenesMatchTheirDescriptions) {
  // The range is fixed, so a ninth level is not covered until this bound is raised.
  for (int n = 1; n <= 8; ++n) {
    std::string name = "level_" + std::to_string(n);
    std::ifstream in(std::string(PT_SOURCE_DIR) + "/assets/levels/" + name + ".json");
    ASSERT_TRUE(in) << name;
    Json desc = Json::parse(in);
    Json scene;
    std::string error;
    ASSERT_TRUE(BuildLevelScene(desc, name + ".json", scene, error)) << error;
    std::ifstream committed(std::string(PT_SOURCE_DIR) + "/assets/scenes/" + name + ".json");
    std::stringstream ss;
    ss << committed.rdbuf();
    // A committed scene that cannot be opened reads as empty text, so it fails here like a stale
    // one.
    EXPECT_EQ(ss.str(), WriteSceneText(scene)) << name << " is out of date: run level_tool";
  }
}

}  // namespace
}  // namespace pt::levels
