#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"

namespace pt {
namespace {

using test::NavTest;

const Vec3 kSouth{0, 0, -15}, kNorth{0, 0, 15};

float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST_F(NavTest, AgentReachesItsDestinationAndStopsAtTheStoppingDistance) {
  RoadGrid();
  Block(0);
  for (float stopping : {0.0f, 2.0f}) {
    SCOPED_TRACE(stopping);
    auto& agent = Agent(kSouth, 6, stopping);
    agent.acceleration = 10;
    ASSERT_TRUE(agent.SetDestination(kNorth));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    float last = agent.RemainingDistance();
    EXPECT_NEAR(last, 30, 0.5f);
    bool rose = false;
    for (int f = 0; f < 60 * 12; ++f) {
      Frames(1);
      rose |= agent.RemainingDistance() > last + 1e-4f;
      last = agent.RemainingDistance();
    }
    EXPECT_FALSE(rose) << "the remaining distance grew";
    const Vec3 p = agent.transform().Position();
    EXPECT_NEAR(Flat(p, kNorth), stopping, 0.05f);
    EXPECT_NEAR(agent.RemainingDistance(), stopping, 0.05f);
    EXPECT_LT(glm::length(agent.Velocity()), 1e-3f);
    EXPECT_LT(std::fabs(p.y), 0.05f) << "the agent rides on the ground";
    agent.gameObject().SetActive(false);
  }
}

TEST_F(NavTest, AgentSpeedRisesWithTheAccelerationAndNeverPassesTheSpeed) {
  RoadGrid();
  Block(0);
  auto& agent = Agent(kSouth, 5);
  agent.acceleration = 2;
  ASSERT_TRUE(agent.SetDestination(kNorth));
  Frames(30);  // half a second: at most 1 unit/s
  EXPECT_NEAR(glm::length(agent.Velocity()), 1.0f, 0.05f);
  Frames(60 * 4);
  EXPECT_NEAR(glm::length(agent.Velocity()), 5.0f, 0.05f);
  // Heading turns toward the motion at the angular speed.
  EXPECT_NEAR(agent.transform().EulerAngles().y, 0.0f, 1.0f);
}

TEST_F(NavTest, SteeringTargetIsTheNextCornerAndSetPathIsFollowed) {
  RoadGrid();
  Block(0);
  const Vec3 start{-15, 0, -15}, goal{-15, 0, 15};  // around the west block, through the road
  // The shortest route, from an unweighted search, for judging the greedy default.
  NavSettings exact;
  exact.heuristicWeight = 1;
  nav.Settings(exact);
  NavPath shortest;
  ASSERT_EQ(nav.CalculatePath(start, goal, shortest), NavPathStatus::Complete);
  nav.Settings(NavSettings{});
  auto& agent = Agent(start, 8);
  Frames(1);
  NavPath path;
  ASSERT_EQ(agent.CalculatePath(goal, path), NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_LT(path.length, shortest.length * 1.02f);
  ASSERT_TRUE(agent.SetPath(path));
  EXPECT_LT(Distance(agent.SteeringTarget(), path.corners[1]), 1e-3f);
  EXPECT_NEAR(agent.RemainingDistance(), path.length, 1e-3f);
  EXPECT_NEAR(agent.Destination().x, goal.x, 0.05f);
  // Driving on, the steering target moves to the following corners, and the agent arrives.
  bool sawSecondCorner = false;
  for (int f = 0; f < 60 * 15; ++f) {
    Frames(1);
    if (path.corners.size() > 3 && Distance(agent.SteeringTarget(), path.corners[2]) < 1e-3f) sawSecondCorner = true;
    // The agent keeps clear of the block (its radius from the wall).
    const Vec3 p = agent.transform().Position();
    EXPECT_FALSE(p.x < -4.4f && std::fabs(p.z) < 4.4f) << p.x << ", " << p.z;
  }
  if (path.corners.size() > 3) {
    EXPECT_TRUE(sawSecondCorner);
  }
  EXPECT_LT(Flat(agent.transform().Position(), goal), 0.05f);

  // A stale or invalid path is refused and leaves the agent as it was.
  NavPath bad;
  EXPECT_FALSE(agent.SetPath(bad));
  path.meshGeneration += 1;
  EXPECT_FALSE(agent.SetPath(path));
}

TEST_F(NavTest, AgentStopsBeforeSnowThatClosesAndGoesOnWhenALaneClears) {
  RoadGrid();
  Block(0);
  auto& agent = Agent(kSouth, 5);
  ASSERT_TRUE(agent.SetDestination(kNorth));
  Frames(60);
  Block(0xFF);  // the road snows in ahead of the agent
  float maxZ = -100;
  for (int f = 0; f < 60 * 6; ++f) {
    Frames(1);
    maxZ = std::max(maxZ, agent.transform().Position().z);
  }
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
  EXPECT_LT(maxZ, -1.25f + 0.05f) << "the agent drove into blocked snow";
  EXPECT_LT(glm::length(agent.Velocity()), 1e-3f);
  Block(0xDD);  // one lane cleared through both rows
  Frames(60 * 8);
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
  EXPECT_LT(Flat(agent.transform().Position(), kNorth), 0.05f);
}

TEST_F(NavTest, AgentOnBlockedSnowIsNotSnappedAwayAndDrivesOut) {
  RoadGrid();
  Block(0xFF);
  const Vec3 onSnow{-1.25f, 0, 0};
  auto& agent = Agent(onSnow, 5);
  Frames(1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_LT(Flat(agent.transform().Position(), onSnow), 1e-3f);
  ASSERT_TRUE(agent.SetDestination(kSouth));
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
  Frames(60 * 6);
  EXPECT_LT(Flat(agent.transform().Position(), kSouth), 0.05f);
}

TEST_F(NavTest, AgentEdgeCases) {
  RoadGrid();
  Block(0);
  auto& agent = Agent(kSouth, 5);
  // Off-mesh destination: refused, no path.
  EXPECT_FALSE(agent.SetDestination({0, 0, 100}));
  EXPECT_FALSE(agent.HasPath());
  // Stopped: keeps the path, does not move.
  ASSERT_TRUE(agent.SetDestination(kNorth));
  agent.IsStopped(true);
  Frames(60);
  EXPECT_LT(Flat(agent.transform().Position(), kSouth), 1e-3f);
  agent.IsStopped(false);
  Frames(60);
  EXPECT_GT(agent.transform().Position().z, kSouth.z + 1);
  // Moved by someone else (a warp by hand): the agent carries on from there.
  agent.transform().Position({0, 0, 8});
  Frames(60 * 3);
  EXPECT_LT(Flat(agent.transform().Position(), kNorth), 0.05f);
  // A disabled agent refuses destinations and stops moving.
  agent.Enabled(false);
  EXPECT_FALSE(agent.SetDestination(kSouth));
  const Vec3 before = agent.transform().Position();
  Frames(30);
  EXPECT_EQ(agent.transform().Position(), before);
  // Re-enabled, it plans again.
  agent.Enabled(true);
  EXPECT_TRUE(agent.SetDestination(kSouth));
  Frames(60 * 8);
  EXPECT_LT(Flat(agent.transform().Position(), kSouth), 0.05f);
}

}  // namespace
}  // namespace pt
