// Lines at a road block: after the tutorial a spawner keeps sending vehicles; each new one stops
// behind the last (its look-ahead cast sees a vehicle that is not yet released) and waits with
// it, so the line grows back into the spawn volume and the spawner waits for its last vehicle to
// leave. When the truck opens the block the line drives off in its order, one vehicle at a time,
// each following the one ahead. An arrived vehicle standing at its destination casts no more.
#include <algorithm>
#include <map>

#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/traffic/TrafficFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace pt::test {
namespace {

class QueueTest : public TrafficTest {
 protected:
  // A spawner at z -25 (its volume 16 x 2 x 9, as the level tool makes it), its road block
  // 20 ahead at z -5 (armed by the spawner), the destination at z 25.
  bool LoadLine() {
    Record().allTollsUnlocked = true;
    return Load(R"(, {"id": 40, "name": "Spawner", "position": [0, 0, -25], "components": [
                  {"type": "BoxCollider", "fields": {"center": [0, 1.5, 0], "size": [6, 3, 9], "isTrigger": true}},
                  {"type": "NPCVehicleInstantiator", "fields": {"vehicles": ["car"], "instPoint": 41,
                   "roadUnlockTrigger": 30, "destinationCollider": 20, "destHighLightObj": 22,
                   "spawnImmediately": true}}]},
                {"id": 41, "name": "SpawnPoint", "position": [0, 0, -25]},
                {"id": 30, "name": "RoadBlock", "template": "road_block", "position": [0, 0, -5],
                 "components": [{"type": "BoxCollider", "enabled": false}]})" +
                TriggerEntry(20, "Destination", "Untagged", {0, 0, 25}) +
                R"(, {"id": 22, "name": "Marker", "template": "destination_marker", "active": false})");
  }
  NPCVehicleInstantiator& Spawner() { return *Obj("Spawner").GetComponent<NPCVehicleInstantiator>(); }
  // The vehicles, front of the line first.
  std::vector<Vehicle*> Line() {
    std::vector<Vehicle*> v = scenes().FindObjectsOfType<Vehicle>();
    std::erase_if(v, [](Vehicle* c) { return c->gameObject().DestroyPending(); });
    std::sort(v.begin(), v.end(),
              [](Vehicle* a, Vehicle* b) { return a->transform().Position().z > b->transform().Position().z; });
    return v;
  }
  // The smallest gap between the boxes of two vehicles one behind the other (cars are 4 long).
  float SmallestGap() {
    std::vector<Vehicle*> line = Line();
    float gap = 1e9f;
    for (size_t i = 1; i < line.size(); ++i)
      gap = std::min(gap, line[i - 1]->transform().Position().z - line[i]->transform().Position().z - 4.0f);
    return gap;
  }
};

TEST_F(QueueTest, ALineFormsBehindTheBlockAndTheSpawnerWaitsWhileItReachesTheVolume) {
  ASSERT_TRUE(LoadLine()) << scenes().LastError();
  size_t most = 0;
  float tightest = 1e9f;
  // 300 game seconds with the truck away.
  for (int second = 0; second < 300; ++second) {
    Steps(50);
    most = std::max(most, Line().size());
    tightest = std::min(tightest, SmallestGap());
  }
  std::vector<Vehicle*> line = Line();
  EXPECT_LE(most, 4u) << "a line of a few, not a stack";
  ASSERT_GE(line.size(), 3u) << "the spawner sent vehicles until the line reached its volume";
  EXPECT_GT(tightest, 1.0f) << "each vehicle stops behind the one ahead";
  for (Vehicle* v : line) {
    EXPECT_TRUE(v->waitingForRoadUnlock) << v->transform().Position().z;
    EXPECT_FALSE(v->goingToExit);
    EXPECT_LT(v->transform().Position().z, -5 - 2) << "behind the block";
  }
  // The last of the line stands in the spawn volume (z -29.5 to -20.5): it is the spawner's
  // current vehicle and has not left, so no other is on its way.
  GameObject* last = &line.back()->gameObject();
  EXPECT_EQ(Spawner().CurrentVehicle(), last);
  EXPECT_GT(last->transform().Position().z + 2, -25 - 4.5f);
  EXPECT_LT(last->transform().Position().z - 2, -25 + 4.5f);
  const size_t before = line.size();
  Steps(50 * 60);
  EXPECT_EQ(Line().size(), before) << "a minute on, still the same line";
}

TEST_F(QueueTest, AnOpenedBlockReleasesTheLineInOrderOneVehicleAtATime) {
  ASSERT_TRUE(LoadLine()) << scenes().LastError();
  ASSERT_TRUE(StepUntil(
      [&] {
        return Line().size() >= 3 && Spawner().CurrentVehicle() &&
               Spawner().CurrentVehicle()->GetComponent<Vehicle>()->waitingForRoadUnlock;
      },
      50 * 120));
  Steps(100);
  std::vector<Ref<Vehicle>> order;
  for (Vehicle* v : Line()) order.emplace_back(v);
  // The truck opens the block.
  Col("RoadBlock").Enabled(false);
  std::map<Vehicle*, int> releasedAt;
  float tightest = 1e9f;
  for (int step = 1; step <= 50 * 30 && releasedAt.size() < order.size(); ++step) {
    Steps(1);
    for (auto& r : order)
      if (Vehicle* v = r.Get(); v && v->goingToExit && !releasedAt.count(v)) releasedAt[v] = step;
    tightest = std::min(tightest, SmallestGap());
  }
  ASSERT_EQ(releasedAt.size(), order.size()) << "every vehicle of the line was released";
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_GT(releasedAt[order[i].Get()], releasedAt[order[i - 1].Get()])
        << "vehicle " << i << " goes after the one ahead of it, not in the same step";
  EXPECT_EQ(releasedAt[order[0].Get()], 1) << "the first goes in the step the block opens";
  EXPECT_GT(tightest, 0.5f) << "each follows the one ahead without running into it";
  // And they arrive in that order.
  std::vector<Vehicle*> arrived;
  ASSERT_TRUE(StepUntil(
      [&] {
        for (auto& r : order)
          if (Vehicle* v = r.Get();
              v && v->destinationReached && std::find(arrived.begin(), arrived.end(), v) == arrived.end())
            arrived.push_back(v);
        return arrived.size() == order.size();
      },
      50 * 60));
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(arrived[i], order[i].Get()) << i;
}

TEST_F(QueueTest, AVehicleStandingAtItsDestinationCastsNoMore) {
  ASSERT_TRUE(Load(Road({0, 0, 5}, NAN, 12, R"("stopAtDestination": true, "goingToExit": true)")))
      << scenes().LastError();
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 1000));
  Steps(200);  // turned to the destination's heading
  const long long casts = PhysicsWorld::Current().GetStats().sphereCasts;
  Steps(100);
  EXPECT_EQ(PhysicsWorld::Current().GetStats().sphereCasts, casts);
  EXPECT_TRUE(Body().IsSleeping()) << "standing still, its body sleeps";
  // A waypoint sending it on wakes it up.
  Car().destinationReached = false;
  Car().goingToExit = true;
  Steps(10);
  EXPECT_GT(PhysicsWorld::Current().GetStats().sphereCasts, casts);
}

}  // namespace
}  // namespace pt::test
