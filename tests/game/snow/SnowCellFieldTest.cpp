// The gameplay snow field: collecting, leaving, regrowth, the cleared count and its reports, the
// cells' navigation obstacles, and the compact grid's load.
#include <cmath>

#include "game/snow/SnowCellMounds.h"
#include "platform/scene/Layers.h"
#include "SnowFixture.h"

namespace pt::test {
namespace {

// For values that come out of float arithmetic; amounts that are merely set or left alone are
// compared exactly.
constexpr float kEps = 1e-5f;

// Three columns of two rows of default cells, with the given starting amounts (list order).
std::string Grid(const std::string& amounts = "", const std::string& more = "") {
  // An empty amounts text leaves the grid at its defaults, 0.5 in each cell. Cells are listed
  // column by column, so with two rows the index is column * 2 + row: cell 2 is column 1, row 0.
  // The extra fields are spliced in after areaLength, so they must begin with a comma.
  std::string g = amounts.empty() ? "{}" : R"({"amounts": [)" + amounts + "]}";
  return R"({"areaWidth": 3, "areaLength": 2)" + more + R"(, "grid": )" + g + "}";
}

// One starting amount for the cell under test, what the first collection must return, and whether
// that collection counts as a clearing.
struct CollectCase {
  const char* name;
  float start;
  SnowCollectResult expected;
  bool reported;
};

class SnowCollectTest : public SnowTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(SnowCollectTest, CollectEmptiesOpensAndReportsDeepCellsOnce) {
  const CollectCase& c = GetParam();
  auto& f = LoadField(Grid("0.5, 0.5, " + std::to_string(c.start) + ", 0.5, 0.5, 0.5"));
  ASSERT_EQ(f.snowTriggers.size(), 6u);
  EXPECT_EQ(Blocking(f, 2), c.start >= 0.2f);

  SnowCollectResult r = f.CollectSnow(Col(f, 2));
  EXPECT_NEAR(r.amount, c.expected.amount, kEps);
  EXPECT_NEAR(r.hardness, c.expected.hardness, kEps);
  auto& cell = f.snowTriggers[2];
  EXPECT_EQ(cell.snowAmount, 0.0f);
  EXPECT_EQ(cell.snowHardness, 1.0f);
  EXPECT_EQ(cell.occupiedCount, 1);
  EXPECT_FALSE(Blocking(f, 2));
  const int reports = c.reported ? 1 : 0;
  EXPECT_EQ(Gm().snowTriggersCleared, reports);
  EXPECT_EQ(f.ClearedTriggerCount(), reports);
  EXPECT_FLOAT_EQ(f.clearedPercent, reports / 6.0f);

  // A second vehicle in the same cell gets nothing and nothing is reported again.
  SnowCollectResult again = f.CollectSnow(Col(f, 2));
  // An emptied cell still answers with its hardness of 1, unlike a collider that belongs to no
  // cell, which gets 0 for both. The second entry raises the occupied count all the same, so that
  // each vehicle's leaving has an entry to cancel.
  EXPECT_EQ(again, (SnowCollectResult{0, 1}));
  EXPECT_EQ(cell.occupiedCount, 2);
  EXPECT_EQ(Gm().snowTriggersCleared, reports);
  // The neighbours are untouched.
  for (size_t i : {0u, 1u, 3u, 4u, 5u}) {
    EXPECT_EQ(f.snowTriggers[i].snowAmount, 0.5f) << i;
    EXPECT_TRUE(Blocking(f, i)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SnowCollectTest,
                         ::testing::Values(CollectCase{"FullDefault", 0.5f, {0.5f, 2.0f}, true},
                                           CollectCase{"Below", 0.19f, {0.19f, 1.38f}, false},
                                           CollectCase{"ExactlyThreshold", 0.2f, {0.2f, 1.4f}, true},
                                           CollectCase{"Empty", 0.0f, {0.0f, 1.0f}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SnowTest, ColliderOfNoCellGetsNothingAndChangesNothing) {
  auto& f = LoadField(Grid());
  auto& stranger = scene().CreateObject("Stranger").AddComponent<SphereCollider>();
  EXPECT_EQ(f.CollectSnow(stranger), (SnowCollectResult{0, 0}));
  // Freeing an unknown collider must not lower the count of some other cell, which the loop below
  // checks.
  f.FreeupCollider(stranger);
  for (auto& cell : f.snowTriggers) {
    EXPECT_EQ(cell.snowAmount, 0.5f);
    EXPECT_EQ(cell.occupiedCount, 0);
  }
  EXPECT_EQ(Gm().snowTriggersCleared, 0);
}

// The occupied count holds back regrowth while it is above zero. Two collections raise it to 2, so
// the first leaving brings it to 1 and the amount stays at 0; the second starts the growth.
TEST_F(SnowTest, OccupiedCellWaitsForEveryVehicleToLeave) {
  auto& f = LoadField(Grid());
  Frames(1);
  Collider& col = Col(f, 4);
  f.CollectSnow(col);
  f.CollectSnow(col);  // two vehicles
  Frames(60);
  EXPECT_EQ(f.snowTriggers[4].snowAmount, 0.0f);
  f.FreeupCollider(col);
  Frames(60);
  EXPECT_EQ(f.snowTriggers[4].snowAmount, 0.0f) << "one vehicle is still inside";
  f.FreeupCollider(col);
  EXPECT_EQ(f.snowTriggers[4].occupiedCount, 0);
  Frames(60);
  // One second at the default speed of 0.01 per second, with the hardness growing twice as fast: 1
  // + 2 * 0.01 = 1.02.
  EXPECT_NEAR(f.snowTriggers[4].snowAmount, 0.01f, 1e-4f);
  EXPECT_NEAR(f.snowTriggers[4].snowHardness, 1.02f, 1e-4f);
}

TEST_F(SnowTest, LeaveWithoutEnterStillCountsAsFree) {
  auto& f = LoadField(Grid("0, 0.5, 0.5, 0.5, 0.5, 0.5"));
  f.FreeupCollider(Col(f, 0));
  // The count is not clamped at zero. Regrowth must therefore accept negative counts too; a test
  // for exactly zero would leave this cell bare.
  EXPECT_EQ(f.snowTriggers[0].occupiedCount, -1);
  f.Regrow(1.0f);
  EXPECT_NEAR(f.snowTriggers[0].snowAmount, 0.01f, kEps);
}

TEST_F(SnowTest, RegenerationZeroKeepsClearedCellsCleared) {
  auto& f = LoadField(Grid("", R"(, "regenerationSpeed": 0)"));
  Frames(1);
  f.CollectSnow(Col(f, 1));
  f.FreeupCollider(Col(f, 1));
  // Ten seconds without an occupant: with a speed of 0 the cell stays open and counted as cleared.
  Frames(600);
  EXPECT_EQ(f.snowTriggers[1].snowAmount, 0.0f);
  EXPECT_EQ(f.snowTriggers[1].snowHardness, 1.0f);
  EXPECT_FALSE(Blocking(f, 1));
  EXPECT_FLOAT_EQ(f.clearedPercent, 1 / 6.0f);
}

TEST_F(SnowTest, RegrowingPastThresholdBlocksAgainAndUncounts) {
  auto& f = LoadField(Grid());
  Frames(1);
  // Both cells are collected, but just cell 0 is freed below, so cell 3 shows that an occupied
  // cell neither regrows nor loses its place in the count.
  for (size_t i : {0u, 3u}) {
    f.CollectSnow(Col(f, i));
    EXPECT_FALSE(Blocking(f, i));
  }
  EXPECT_FLOAT_EQ(f.clearedPercent, 2 / 6.0f);
  f.FreeupCollider(Col(f, 0));  // cell 3 stays occupied

  f.Regrow(19.9f);  // 0.199: still below the threshold
  EXPECT_FALSE(Blocking(f, 0));
  EXPECT_FLOAT_EQ(f.clearedPercent, 2 / 6.0f);
  f.Regrow(0.2f);  // 0.201
  EXPECT_TRUE(Blocking(f, 0));
  EXPECT_FALSE(Blocking(f, 3));
  // Passing the threshold takes cell 0 off the count, from 2 to 1, so the cleared share drops from
  // 2/6 to 1/6.
  EXPECT_EQ(f.ClearedTriggerCount(), 1);
  EXPECT_FLOAT_EQ(f.clearedPercent, 1 / 6.0f);
  EXPECT_EQ(Gm().snowTriggersCleared, 2) << "the game manager counts clearing events";

  // Full after 50 s in all; regrowth then stops (a last step may overshoot a little).
  for (int i = 0; i < 40; ++i) f.Regrow(1.0f);
  EXPECT_GE(f.snowTriggers[0].snowAmount, 0.5f);
  EXPECT_LT(f.snowTriggers[0].snowAmount, 0.5f + 0.01f + kEps);
  float full = f.snowTriggers[0].snowAmount;
  // Once at or above the full amount, a further step must change nothing at all, hence the exact
  // comparison.
  f.Regrow(1.0f);
  EXPECT_EQ(f.snowTriggers[0].snowAmount, full);
  EXPECT_NEAR(f.snowTriggers[0].snowHardness, 2.0f, 0.03f);
}

TEST_F(SnowTest, RegrowthFollowsGameTimeOverFrames) {
  auto& f = LoadField(Grid());
  Frames(1);
  f.CollectSnow(Col(f, 5));
  f.FreeupCollider(Col(f, 5));
  // 1260 small steps add up to 21 * 0.01 = 0.21; the wider tolerance below allows for the rounding
  // they gather.
  Frames(60 * 21);  // 21 s of 1/60 s frames: past 0.2
  EXPECT_NEAR(f.snowTriggers[5].snowAmount, 0.21f, 1e-3f);
  EXPECT_TRUE(Blocking(f, 5));
  EXPECT_EQ(f.clearedPercent, 0.0f);
}

// A cell collected below the threshold is not counted again, so its regrowth uncounts it once.
TEST_F(SnowTest, RecollectedShallowCellIsUncountedOnce) {
  auto& f = LoadField(Grid());
  Frames(1);
  Collider& col = Col(f, 0);
  f.CollectSnow(col);
  f.FreeupCollider(col);
  // The count is 1 from the first collection, and 0.1 is still below the threshold, so the cell
  // remains counted. Collecting it again must not add a second count, nor a second report to the
  // game manager.
  f.Regrow(10.0f);  // 0.1
  EXPECT_NEAR(f.CollectSnow(col).amount, 0.1f, kEps);
  f.FreeupCollider(col);
  EXPECT_EQ(Gm().snowTriggersCleared, 1);
  // 25 s bring the cell to 0.25, past the threshold, and the count returns to 0. Had the shallow
  // collection counted again, 1 would remain here.
  f.Regrow(25.0f);
  EXPECT_EQ(f.ClearedTriggerCount(), 0);
  EXPECT_TRUE(Blocking(f, 0));
}

// A cell that starts shallow was never counted: regrowing past 0.2 blocks it but must not push
// the count (and clearedPercent) below zero.
TEST_F(SnowTest, CellStartingShallowRegrowsWithoutNegativeCount) {
  auto& f = LoadField(Grid("0.1, 0.5, 0.5, 0.5, 0.5, 0.5"));
  Frames(1);
  EXPECT_FALSE(Blocking(f, 0));
  // 0.1 + 15 * 0.01 = 0.25, past the threshold without the cell having been collected.
  f.Regrow(15.0f);
  EXPECT_TRUE(Blocking(f, 0));
  EXPECT_EQ(f.ClearedTriggerCount(), 0);
  EXPECT_EQ(f.clearedPercent, 0.0f);
}

TEST_F(SnowTest, CompactGridExpandsWithTheLayoutRuleAndOneObstaclePerCell) {
  // Each mask string is a row, with '#' for a cell and '.' for a gap. The amounts cover the kept
  // cells alone, in list order, so five values serve this grid of six places. The fourth value,
  // 0.1, belongs to column 2, row 0 and starts below the threshold.
  auto& f = LoadField(R"({"areaWidth": 3, "areaLength": 2, "space": 2.5, "triggerScale": 2,
                          "grid": {"mask": ["#.#", "###"], "amounts": [0.5, 0.5, 0.5, 0.1, 0.5]}})");
  GameObject& field = f.gameObject();
  // Column-major, skipping the masked-out cell (column 1, row 0).
  const Vec3 expected[] = {{0, 0, 0}, {0, 0, 2.5f}, {2.5f, 0, 2.5f}, {5, 0, 0}, {5, 0, 2.5f}};
  ASSERT_EQ(f.snowTriggers.size(), 5u);
  // The cell list, the obstacle list and the field's children share one order, so the same index
  // means the same cell in all three.
  ASSERT_EQ(f.navmeshObstacles.size(), 5u);
  EXPECT_EQ(field.ChildCount(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    Collider& col = Col(f, i);
    GameObject& cell = col.gameObject();
    EXPECT_EQ(cell.Parent(), &field);
    EXPECT_EQ(field.Child(i), &cell) << "children follow the list order";
    EXPECT_TRUE(cell.CompareTag("SnowTrigger"));
    EXPECT_EQ(cell.Layer(), Layers::IndexOf("SnowTrigger"));
    EXPECT_TRUE(col.IsTrigger());
    EXPECT_EQ(cell.transform().LocalPosition(), expected[i]) << i;
    EXPECT_EQ(cell.transform().LocalScale(), Vec3(2.0f));
    // The collider carries its cell's list index, which lets a lookup go from a trigger contact to
    // the cell without a scan.
    EXPECT_EQ(col.UserIndex(), static_cast<int>(i));
    NavObstacle* ob = f.navmeshObstacles[i].Get();
    ASSERT_NE(ob, nullptr);
    EXPECT_EQ(&ob->gameObject(), &cell);
    EXPECT_GE(ob->AreaIndex(), 0) << "registered with the navmesh";
    // The obstacle takes the spacing, 2.5, and not the trigger's diameter of 2, so neighbouring
    // obstacles meet without a gap.
    EXPECT_EQ(ob->size.x, 2.5f);
    EXPECT_EQ(Blocking(f, i), i != 3) << i;
  }
  // Hardness is derived from the starting amount: 1 + 2 * 0.1 = 1.2.
  EXPECT_NEAR(f.snowTriggers[3].snowHardness, 1.2f, kEps);
  // 2 x 2.5 diameter spheres with world radius 1.
  EXPECT_NEAR(Col(f, 0).WorldBounds().Size().x, 2.0f, 1e-3f);
}

TEST_F(SnowTest, InactiveFieldGetsItsObstaclesAtLoad) {
  sceneText = R"({"objects": [{"id": 1, "name": "Snow", "active": false, "components": [
      {"type": "SnowTriggersManagerPathfinding", "fields": {"areaWidth": 2, "areaLength": 1, "grid": {}}}]})" +
              std::string(kGround) + "]}";
  // No frame runs after the load, so the obstacles checked below must be built and registered by
  // loading itself, even though the object is inactive.
  ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
  auto* f = scenes().FindByName("Snow", true)->GetComponent<SnowTriggersManagerPathfinding>();
  ASSERT_EQ(f->navmeshObstacles.size(), 2u);
  EXPECT_GE(f->navmeshObstacles[0]->AreaIndex(), 0);
}

// A grid the loader must refuse, and a piece of text that the error has to contain.
struct BadGridCase {
  const char* name;
  const char* fields;
  const char* message;
};

class SnowBadGridTest : public SnowTest, public ::testing::WithParamInterface<BadGridCase> {};

// A refused grid fails the whole scene load. The error must give the file, the object with its id,
// the component and then the cause, so that the author of a level can find the entry.
TEST_P(SnowBadGridTest, LoadStopsWithOneMessageNamingTheField) {
  const BadGridCase& c = GetParam();
  EXPECT_FALSE(Load("SnowTriggersManagerPathfinding", c.fields));
  const std::string& err = scenes().LastError();
  EXPECT_NE(err.find(R"(level.json: object "Snow" (id 1), component SnowTriggersManagerPathfinding)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
}

// A size that is not a multiple rounds up: an areaWidth of 2.5 makes 3 columns, so a mask of two
// is too narrow. The amount 0.7 is refused because it exceeds the full amount, and 1000 by 1000
// places go over the cell limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnowBadGridTest,
    ::testing::Values(
        BadGridCase{"MaskCharacter", R"({"areaWidth": 2, "areaLength": 1, "grid": {"mask": ["#x"]}})",
                    "mask row 0, column 1: expected '#'"},
        BadGridCase{"MaskRows", R"({"areaWidth": 2, "areaLength": 2, "grid": {"mask": ["##"]}})",
                    "mask has 1 rows, areaLength makes 2"},
        BadGridCase{"MaskColumns", R"({"areaWidth": 2.5, "areaLength": 1, "grid": {"mask": ["##"]}})",
                    "mask row 0 has 2 columns, areaWidth makes 3"},
        BadGridCase{"AmountCount", R"({"areaWidth": 2, "areaLength": 1, "grid": {"amounts": [0.5]}})",
                    "amounts has 1 values for 2 cells"},
        BadGridCase{"AmountAboveFull", R"({"areaWidth": 1, "areaLength": 1, "grid": {"amounts": [0.7]}})",
                    "amounts item 0 is above maxSnowAmount"},
        BadGridCase{"NegativeAmount", R"({"areaWidth": 1, "areaLength": 1, "grid": {"amounts": [-1]}})",
                    "field \"grid\": amounts item 0: expected a number of at least 0"},
        BadGridCase{"UnknownKey", R"({"grid": {"cells": 3}})", "unknown key \"cells\""},
        BadGridCase{"ZeroScale", R"({"areaWidth": 1, "areaLength": 1, "triggerScale": 0, "grid": {}})",
                    "triggerScale must be above 0"},
        BadGridCase{"HugeGrid", R"({"areaWidth": 1000, "areaLength": 1000, "grid": {}})", "more than 100000 cells"},
        BadGridCase{"GridAndList", R"({"areaWidth": 1, "areaLength": 1, "grid": {}, "snowTriggers": [{}]})",
                    "either a grid or snowTriggers"}),
    [](const auto& p) { return std::string(p.param.name); });

// The field's lists as scene data (no compact grid): references resolve to the cell objects.
TEST_F(SnowTest, ExplicitCellListsLoadAndKeepTheFirstMatchRule) {
  const std::string cells = R"(, {"id": 2, "name": "CellA", "tag": "SnowTrigger",
      "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "NavObstacle"}]},
    {"id": 3, "name": "CellB", "tag": "SnowTrigger", "position": [2.5, 0, 0],
      "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "NavObstacle"}]})";
  // References are object ids, so 3 is CellB and 2 is CellA. CellB is listed twice with different
  // amounts, which shows which entry a lookup picks.
  ASSERT_TRUE(Load("SnowTriggersManagerPathfinding", R"({
      "snowTriggers": [{"col": 3, "snowAmount": 0.3, "snowHardness": 1.6},
                       {"col": 2, "snowAmount": 0.5, "snowHardness": 2},
                       {"col": 3, "snowAmount": 0.4, "snowHardness": 1.8}],
      "navmeshObstacles": [3, 2, 3]})",
                   cells))
      << scenes().LastError();
  auto& f = *scenes().FindByName("Snow")->GetComponent<SnowTriggersManagerPathfinding>();
  Collider& b = *scenes().FindByName("CellB")->GetComponent<Collider>();
  EXPECT_EQ(f.CollectSnow(b), (SnowCollectResult{0.3f, 1.6f})) << "the first cell listed with the collider";
  EXPECT_EQ(f.snowTriggers[2].snowAmount, 0.4f);
  // Collecting raised entry 0 alone, but freeing lowers both entries of the collider: entry 0 goes
  // from 1 to 0 and entry 2 from 0 to -1.
  f.FreeupCollider(b);  // every cell of the collider
  EXPECT_EQ(f.snowTriggers[0].occupiedCount, 0);
  EXPECT_EQ(f.snowTriggers[2].occupiedCount, -1);

  // Reordered by hand without re-stamping: the stale index is noticed and the scan answers.
  std::swap(f.snowTriggers[0], f.snowTriggers[1]);
  // CellA's collider still carries index 1 from the load, but entry 1 now belongs to CellB. Using
  // the index unchecked would collect the wrong cell; the scan finds CellA at entry 0.
  Collider& a = *scenes().FindByName("CellA")->GetComponent<Collider>();
  EXPECT_EQ(f.CollectSnow(a), (SnowCollectResult{0.5f, 2.0f}));
  EXPECT_EQ(f.snowTriggers[0].snowAmount, 0.0f);
}

// A vehicle driven through the field by physics: the trigger contacts collect and free cells.
class SnowVehicle : public Component {
 public:
  // A cell's collider sits on a child of the field, so the field is found through the parent.
  // Tagged objects without a parent are skipped before the parent is used.
  void OnTriggerBegin(Collider& other) override {
    if (!other.gameObject().CompareTag("SnowTrigger") || !other.gameObject().Parent()) return;
    if (auto* f = other.gameObject().Parent()->GetComponent<SnowTriggersManagerPathfinding>()) {
      loaded += f->CollectSnow(other).amount;
    }
  }
  // Must filter exactly as the begin handler does. A collection without its matching release would
  // leave the cell occupied and stop its regrowth.
  void OnTriggerEnd(Collider& other) override {
    if (!other.gameObject().CompareTag("SnowTrigger") || !other.gameObject().Parent()) return;
    if (auto* f = other.gameObject().Parent()->GetComponent<SnowTriggersManagerPathfinding>()) f->FreeupCollider(other);
  }
  float loaded = 0;
};

TEST_F(SnowTest, VehicleDrivingThroughClearsATrackThatRegrowsBehindIt) {
  // Regrowth is ten times the default speed, so that the return of the snow fits into a few
  // seconds.
  auto& f = LoadField(R"({"areaWidth": 5, "areaLength": 3, "regenerationSpeed": 0.1, "grid": {}})");
  auto& truck = scene().CreateObject("Truck");
  truck.transform().Position({-3, 0, 2.5f});  // along row 1
  auto& body = truck.AddComponent<Rigidbody>();
  body.IsKinematic(true);
  truck.AddComponent<SphereCollider>().Radius(0.5f);
  auto& vehicle = truck.AddComponent<SnowVehicle>();
  for (int i = 0; i < 60; ++i) {  // 16 units in 1 s, past the last column
    // The truck goes from x = -3 to 13, past the last column at x = 10. A step is about 0.27
    // units, small against its own diameter of 1, so it does not jump over a cell.
    truck.transform().Position({-3 + 16.0f * (i + 1) / 60.0f, 0, 2.5f});
    Frames(1);
  }
  for (int c = 0; c < 5; ++c) {
    // Three rows to a column, listed column by column: row 1 of column 2 is cell 7, with its
    // neighbours in rows 0 and 2 at 6 and 8.
    size_t row1 = static_cast<size_t>(c) * 3 + 1;
    // The first cells are already growing back, but at 0.1 per second the one-second drive adds at
    // most 0.1. Hence the comparison with the threshold and not with zero.
    EXPECT_LT(f.snowTriggers[row1].snowAmount, 0.2f) << "column " << c;
    EXPECT_EQ(f.snowTriggers[row1].occupiedCount, 0) << "left behind";
    EXPECT_FALSE(Blocking(f, row1));
    EXPECT_EQ(f.snowTriggers[row1 - 1].snowAmount, 0.5f) << "row 0 untouched";
    EXPECT_EQ(f.snowTriggers[row1 + 1].snowAmount, 0.5f) << "row 2 untouched";
  }
  // Five cells of 0.5 each, so no cell was collected twice.
  EXPECT_NEAR(vehicle.loaded, 2.5f, kEps);
  EXPECT_EQ(Gm().snowTriggersCleared, 5);
  EXPECT_FLOAT_EQ(f.clearedPercent, 5 / 15.0f);
  Frames(60 * 3);  // 0.1 per second: deep again after 2 s
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(Blocking(f, static_cast<size_t>(c) * 3 + 1)) << c;
  EXPECT_EQ(f.clearedPercent, 0.0f);
}

}  // namespace
}  // namespace pt::test

namespace pt::test {
namespace {

// The drawn snow agrees with the cells: a collected cell shows no block, a refilling one a
// block that grows back with its amount.
TEST_F(SnowTest, MoundsFollowTheCellsAmounts) {
  auto& f = LoadField(Grid("", R"(, "regenerationSpeed": 0.1)"));
  auto& mounds = f.gameObject().AddComponent<SnowCellMounds>();
  // The blocks are looked up after one frame has run with the component in place.
  Frames(1);
  ASSERT_NE(mounds.Mound(0), nullptr);
  MeshRenderer& block = *mounds.Mound(0);
  EXPECT_TRUE(block.Enabled());
  EXPECT_EQ(block.gameObject().Parent(), &Col(f, 0).gameObject());
  // Tiles the grid in world units and stands on the field's plane, full height 0.6.
  Bounds b = block.WorldBounds();
  // The block is as wide as the default spacing of 2.5, so neighbouring blocks meet.
  EXPECT_NEAR(b.Size().x, 2.5f, 1e-3f);
  EXPECT_NEAR(b.Size().y, 0.6f, 1e-3f);
  EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);

  f.CollectSnow(Col(f, 0));
  Frames(1);
  // An empty cell's renderer is switched off, not drawn with zero height.
  EXPECT_FALSE(block.Enabled()) << "cleared road shows no snow";
  // Without this release the cell would stay occupied and the block would not come back.
  f.FreeupCollider(Col(f, 0));
  Frames(150);  // 2.5 s at 0.1 per second: 0.25 of 0.5
  EXPECT_TRUE(block.Enabled());
  // Height is proportional to the amount: 0.25 of 0.5 is half, and half of 0.6 is 0.3.
  EXPECT_NEAR(block.WorldBounds().Size().y, 0.3f, 0.6f / 64 + 0.01f);
  EXPECT_TRUE(mounds.Mound(1)->Enabled());
}

}  // namespace
}  // namespace pt::test
