/*
 * Checks path queries and mesh builds on small hand-made scenes, mostly the road grid the fixture
 * lays out. Each test places surfaces and cells, then asks for a path or a build. The mesh is
 * built lazily, so the first query, EnsureBuilt or a scene load does the work, and settings must
 * be in place before that. Toggling a cell changes what blocks without a rebuild, while adding one
 * makes the mesh stale until the next query. Generation numbers and the last build's report tell
 * the two apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "NavFixture.h"
#include "platform/data/AssetDatabase.h"

namespace pt {
namespace {

using test::NavTest;

// One query on the road grid. The mask covers all eight cells, so a case does not depend on what
// the previous one left blocked.
struct PathCase {
  const char* name;
  unsigned blocked;  // bit i: cell i blocked
  Vec3 start;
  Vec3 end;
  NavFilter filter;
  NavPathStatus expected;
};

// The two solid blocks reach from x = 5 to the ground's edge at 20 on each side, so a route
// between these points must use the road. The straight line runs along x = 0, the border between
// columns 1 and 2.
const Vec3 kSouth{0, 0, -15}, kNorth{0, 0, 15};

TEST_F(NavTest, RoadGridPathStatus) {
  RoadGrid();
  // The low hex digit is the row at z = 0, the high digit the row at z = 2.5. 0xDD leaves cells 1
  // and 5 open, both in column 1. 0xBD leaves 1 and 6, which meet only at the point (0, 0, 1.25),
  // and a corner is no passage. 0xB9 also opens cell 2, which shares an edge with each of them.
  const PathCase cases[] = {
      {"open road", 0x00, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Complete},
      {"a row of cells walls the road off", 0x0F, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Partial},
      {"one lane of the row cleared", 0x0D, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Complete},
      {"the lane's cell regrown", 0x0F, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Partial},
      {"two rows, one straight lane open", 0xDD, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Complete},
      {"two rows, open cells touch at a corner only", 0xBD, kSouth, kNorth, NavFilter::AvoidBlocked,
       NavPathStatus::Partial},
      {"two rows, a lane that steps sideways", 0xB9, kSouth, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Complete},
      {"destination on snow", 0x0F, kSouth, {-1.25f, 0, 0}, NavFilter::AvoidBlocked, NavPathStatus::Partial},
      {"start on snow, destination clear",
       0x0F,
       {-1.25f, 0, 0},
       kNorth,
       NavFilter::AvoidBlocked,
       NavPathStatus::Complete},
      {"start on snow, the way on walled off",
       0xFF,
       {-1.25f, 0, 0},
       kNorth,
       NavFilter::AvoidBlocked,
       NavPathStatus::Partial},
      {"destination off the mesh", 0x00, kSouth, {0, 0, 100}, NavFilter::AvoidBlocked, NavPathStatus::Invalid},
      {"start off the mesh", 0x00, {0, 50, -15}, kNorth, NavFilter::AvoidBlocked, NavPathStatus::Invalid},
      {"destination inside a block", 0x00, kSouth, {-12.5f, 0, 0}, NavFilter::AvoidBlocked, NavPathStatus::Invalid},
      {"the plow's filter drives through snow", 0xFF, kSouth, kNorth, NavFilter::AllPass, NavPathStatus::Complete},
  };
  NavPath path;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Block(c.blocked);
    EXPECT_EQ(nav.CalculatePath(c.start, c.end, path, c.filter), c.expected) << ToString(path.status);
    EXPECT_EQ(path.status, c.expected);
    // An invalid path has no corners, so the checks below, which call back(), must be skipped.
    if (c.expected == NavPathStatus::Invalid) {
      EXPECT_TRUE(path.corners.empty());
      continue;
    }
    // ASSERT rather than EXPECT: back() on an empty vector is undefined, so the test has to stop
    // here.
    ASSERT_GE(path.corners.size(), 1u);
    EXPECT_FALSE(path.polygons.empty());
    float len = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) len += Distance(path.corners[i - 1], path.corners[i]);
    EXPECT_NEAR(path.length, len, 1e-3f);
    // Straight across is 30 m. Through the middle of column 1, at x = -1.25, it is 2 * sqrt(15^2 +
    // 1.25^2), about 30.1 m, well inside the allowance of one metre.
    if (c.expected == NavPathStatus::Complete) {
      EXPECT_LT(Distance(path.corners.back(), c.end), 0.05f);
      // The search is greedy, but the route stays the short one: a lane at most one cell aside.
      EXPECT_LT(path.length, Distance(c.start, c.end) + 1.0f);
    } else if (c.end == kNorth) {
      // A partial path stops inside the snow rows, never north of them.
      EXPECT_LT(path.corners.back().z, 1.25f + 0.3f);
    }
  }
  // A cell without polygons would have nothing to block, and the cases above could pass or fail
  // for the wrong reason.
  EXPECT_EQ(nav.LastBuild().areasWithoutPolygons, 0);
}

// Walks every polygon, turns its vertices into the frame of the cell it belongs to and checks that
// they stay within that cell. A polygon shared by two cells would make blocking one block the
// other.
TEST_F(NavTest, NoPolygonSpansTwoCells) {
  Surface(NavSurfaceShape::Plane, {0, 0, 0}, {60, 1, 60});
  // A straight 6 x 6 field and a turned 5 x 5 field, both at spacings that do not sit on the
  // voxel grid, plus one field straddling a tile border.
  struct Square {
    Vec3 c;
    float side;
    float yaw;
  };
  std::vector<Square> squares;
  // Spacing equals the side, so neighbours share edges. The index is i * 6 + j.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) squares.push_back({{-25.1f + 2.3f * i, 0, -25.3f + 2.3f * j}, 2.3f, 0});
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // The offsets are turned by the same yaw as the cells, so the turned field still has
      // touching edges.
      const float yaw = 30 * kDeg2Rad;
      const Vec3 local(2.5f * i, 0, 2.5f * j);
      const Vec3 p(local.x * std::cos(yaw) + local.z * std::sin(yaw), 0,
                   -local.x * std::sin(yaw) + local.z * std::cos(yaw));
      squares.push_back({Vec3(8, 0, 8) + p, 2.5f, 30});
    }
  for (int i = 0; i < 4; ++i) squares.push_back({{-2.6f + 2.5f * i, 0, -3.1f}, 2.5f, 0});  // 16 m tiles: x = -4 ... 4
  std::vector<NavObstacle*> obs;
  // Registration order gives the area index, which the checks below use to look up squares.
  for (auto& s : squares) obs.push_back(&Cell(s.c, s.side, s.yaw));
  ASSERT_TRUE(nav.EnsureBuilt()) << nav.LastBuild().message;

  std::vector<int> perArea(obs.size(), 0);
  // ASSERT inside the lambda leaves only the lambda: after a bad index the walk goes on with the
  // next polygon.
  nav.Mesh().ForEachPolygon([&](const NavDebugPolygon& p) {
    // Negative means plain ground outside the cells.
    if (p.areaIndex < 0) return;
    ASSERT_LT(p.areaIndex, static_cast<int>(squares.size()));
    ++perArea[p.areaIndex];
    const Square& s = squares[p.areaIndex];
    const float yaw = s.yaw * kDeg2Rad;
    for (int k = 0; k < p.vertexCount; ++k) {
      const float dx = p.vertices[k].x - s.c.x, dz = p.vertices[k].z - s.c.z;
      // The inverse of the rotation that placed the turned field: u and v are the vertex's offsets
      // along the cell's own sides.
      const float u = dx * std::cos(yaw) - dz * std::sin(yaw), v = dx * std::sin(yaw) + dz * std::cos(yaw);
      // For a 2.5 m cell this is 1.51 m from the centre; a polygon covering the neighbour too
      // would reach 3.75 m.
      const float lim = s.side * 0.5f + 0.26f;  // one voxel of slack
      EXPECT_LE(std::fabs(u), lim) << "cell " << p.areaIndex;
      EXPECT_LE(std::fabs(v), lim) << "cell " << p.areaIndex;
    }
  });
  for (size_t i = 0; i < obs.size(); ++i) {
    EXPECT_GE(perArea[i], 1) << "cell " << i << " has no polygon of its own";
    EXPECT_EQ(nav.Mesh().AreaPolygonCount(static_cast<int>(i)), perArea[i]);
  }
  // Index 7 is i = 1, j = 1, centred at (-22.8, 0, -23).
  EXPECT_EQ(nav.Mesh().AreaAt(squares[7].c), 7);
  EXPECT_EQ(nav.Mesh().AreaAt({25, 0, -25}), -1);
}

TEST_F(NavTest, TogglesFlipFlagsWithoutRebuilding) {
  RoadGrid();
  Block(0);
  NavPath before;
  ASSERT_EQ(nav.CalculatePath(kSouth, kNorth, before), NavPathStatus::Complete);
  const uint32_t generation = nav.Mesh().Generation();
  const int polygons = nav.LastBuild().polygonCount;
  // The last pass, i = 999, is odd and leaves all eight cells blocked, so SetPath below takes the
  // old path while the road is closed.
  for (int i = 0; i < 1000; ++i) Block(i % 2 ? 0xFF : 0x00);
  EXPECT_EQ(nav.Mesh().Generation(), generation);
  EXPECT_FALSE(nav.Mesh().NeedsRebuild());
  EXPECT_EQ(nav.LastBuild().polygonCount, polygons);
  // A toggle touches only the cell's own few polygons.
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_LE(nav.Mesh().AreaPolygonCount(static_cast<int>(i)), 6);
  // References from before the toggles are still good: an agent follows the old path.
  auto& agent = Agent(kSouth);
  Frames(1);
  EXPECT_TRUE(agent.SetPath(before));
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
  // The obstacle component and the direct API agree.
  cells[2]->Enabled(true);
  EXPECT_TRUE(cells[2]->Blocking());
  EXPECT_TRUE(nav.IsAreaBlocked(cells[2]->AreaIndex()));
  // Blocking() follows the area's state: it turns false here without a call to Enabled(false).
  nav.SetAreaBlocked(cells[2]->AreaIndex(), false);
  EXPECT_FALSE(cells[2]->Blocking());
}

TEST_F(NavTest, CellAddedAfterTheBuildRebuildsOnTheNextQuery) {
  RoadGrid();
  Block(0);
  NavPath path;
  ASSERT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Complete);
  const uint32_t generation = nav.Mesh().Generation();
  std::vector<NavObstacle*> late;  // a third row across the road, south of the others
  for (int c = 0; c < 4; ++c) late.push_back(&Cell({-3.75f + 2.5f * c, 0, -2.5f}));
  // Registering marks the mesh stale at once; the generation changes when the query below rebuilds
  // it.
  EXPECT_TRUE(nav.Mesh().NeedsRebuild());
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Partial);
  EXPECT_NE(nav.Mesh().Generation(), generation);
  // The late row's south edge is at -2.5 - 1.25 = -3.75, and the path has to end there, with 0.3 m
  // of tolerance.
  EXPECT_LT(path.corners.back().z, -3.75f + 0.3f);
  late[3]->Enabled(false);
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Complete);
}

// A registered area is not geometry: the query tries to build, fails and leaves the reason in
// LastBuild().
TEST_F(NavTest, NoGeometryGivesInvalidPathsAndAMessage) {
  nav.RegisterAreaSquare({0, 0, 0}, 2.5f);
  NavPath path;
  EXPECT_EQ(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, path), NavPathStatus::Invalid);
  EXPECT_FALSE(nav.LastBuild().ok);
  EXPECT_NE(nav.LastBuild().message.find("no walkable geometry"), std::string::npos);
}

TEST_F(NavTest, BadSettingsFailTheBuildWithAMessage) {
  // With ground present, the failure can't come from missing geometry.
  Surface(NavSurfaceShape::Plane, {0, 0, 0}, {10, 1, 10});
  NavSettings s;
  s.cellSize = 0;
  nav.Settings(s);
  EXPECT_FALSE(nav.EnsureBuilt());
  EXPECT_NE(nav.LastBuild().message.find("settings"), std::string::npos);
}

// The goal is reachable, as the row of cells ends at x = 16.25 and the ground at 20. The search
// gives up for lack of nodes, which callers must be able to tell from a goal that is cut off.
TEST_F(NavTest, TooFewSearchNodesIsReportedApartFromPartial) {
  Surface(NavSurfaceShape::Plane, {0, 0, 0}, {40, 1, 40});
  for (int i = -6; i <= 6; ++i) nav.RegisterAreaSquare({2.5f * i, 0, 0}, 2.5f, false);
  NavSettings s;
  s.maxSearchNodes = 16;
  s.maxEdgeLength = 2;  // many small polygons
  nav.Settings(s);
  NavPath path;
  EXPECT_EQ(nav.CalculatePath({-18, 0, -18}, {18, 0, 18}, path), NavPathStatus::OutOfNodes);
}

TEST_F(NavTest, UnreachableGoalsDoNotSearchEverythingReachable) {
  // South of the snow wall lie 112 open cells: an exhaustive search would run out of its 64
  // nodes there. Knowing the goal is cut off, the planner heads straight for the reachable
  // polygon nearest to it.
  RoadGrid();
  // These cells are not added to the fixture's list, so Block() below leaves them open.
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 7; ++r) Cell({-18.75f + 2.5f * c, 0, -18.75f + 2.5f * r}).Enabled(false);
  NavSettings s;
  s.maxSearchNodes = 64;
  nav.Settings(s);
  Block(0x0F);
  NavPath path;
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Partial);
  // Together the two bounds pin the end to z between -1.85 and -0.95, right at the wall's south
  // edge. Partial alone would also accept a path that gave up far south of it.
  EXPECT_LT(path.corners.back().z, -1.25f + 0.3f);
  EXPECT_GT(path.corners.back().z, -1.25f - 0.6f);
}

TEST_F(NavTest, SceneLoadBuildsTheMeshBeforeTheFirstFrame) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto root = std::filesystem::temp_directory_path() / ("pt_nav_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  AssetDatabase db(root.string());
  scenes().SetBuildList({"level_nav"});
  // Captures db by reference, so db must outlive this loader; the one set further down replaces it
  // before db goes out of scope.
  scenes().SetLoader([&](Scene& s, const std::string&, std::string& err) {
    return db.LoadSceneText(s, R"({"objects": [
      {"id": 1, "name": "Ground", "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [40, 1, 40]}}]},
      {"id": 2, "name": "BlockW", "position": [-12.5, 2, 0],
       "components": [{"type": "NavSurface", "fields": {"shape": "Box", "size": [15, 4, 10], "walkable": false}}]},
      {"id": 3, "name": "BlockE", "position": [12.5, 2, 0],
       "components": [{"type": "NavSurface", "fields": {"shape": "Box", "size": [15, 4, 10], "walkable": false}}]},
      {"id": 4, "name": "Snow", "children": [
        {"id": 5, "position": [-3.75, 0, 0],
         "components": [{"type": "NavObstacle", "fields": {"size": [2.5, 1, 2.5]}}]},
        {"id": 6, "position": [-1.25, 0, 0],
         "components": [{"type": "NavObstacle", "enabled": false, "fields": {"size": [2.5, 1, 2.5]}}]},
        {"id": 7, "position": [1.25, 0, 0],
         "components": [{"type": "NavObstacle", "fields": {"size": [2.5, 1, 2.5]}}]},
        {"id": 8, "position": [3.75, 0, 0],
         "components": [{"type": "NavObstacle", "fields": {"size": [2.5, 1, 2.5]}}]}]},
      {"id": 10, "name": "Later", "active": false, "position": [0, 0, -2.5],
       "components": [{"type": "NavObstacle", "fields": {"size": [10, 1, 2.5]}}]},
      {"id": 9, "name": "Car", "position": [0, 0, -15],
       "components": [{"type": "NavAgent", "fields": {"speed": 6, "stoppingDistance": 0.5}}]}
    ]})",
                            "level_nav.json", err);
  });
  ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
  std::filesystem::remove_all(root);
  // Checked before any query or frame, so the load itself must have built the mesh.
  EXPECT_TRUE(nav.Mesh().IsBuilt());
  EXPECT_EQ(nav.Mesh().AreaCount(), 5);  // the inactive object's cell too
  NavPath path;
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Complete);  // lane of cell 6 open
  // Shown later, the inactive cell blocks at once, without a rebuild.
  const uint32_t generation = nav.Mesh().Generation();
  // The flag lets the search find an object that is still inactive. Its cell is 10 m wide and
  // closes the whole road.
  scenes().FindByName("Later", true)->SetActive(true);
  EXPECT_FALSE(nav.Mesh().NeedsRebuild());
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Partial);
  EXPECT_EQ(nav.Mesh().Generation(), generation);
  scenes().FindByName("Later", true)->SetActive(false);
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Complete);
  // Child 1 is the cell loaded disabled, the row's one gap.
  auto* cell = scenes().FindByName("Snow")->Child(1)->GetComponent<NavObstacle>();
  cell->Enabled(true);
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Partial);
  auto* car = scenes().FindByName("Car")->GetComponent<NavAgent>();
  EXPECT_FLOAT_EQ(car->speed, 6);

  // The next level's load drops the old mesh and cells.
  scenes().SetLoader([](Scene& s, const std::string&, std::string&) {
    s.CreateObject("Empty");
    return true;
  });
  // Same scene index, but the new loader adds no surfaces: a mesh left from the first level would
  // still answer the query below.
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  EXPECT_FALSE(nav.Mesh().IsBuilt());
  EXPECT_EQ(nav.Mesh().AreaCount(), 0);
  EXPECT_EQ(nav.CalculatePath(kSouth, kNorth, path), NavPathStatus::Invalid);
}

}  // namespace
}  // namespace pt
