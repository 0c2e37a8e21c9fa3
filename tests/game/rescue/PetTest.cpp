// The dog: waiting, following the truck, trailing it while snow blocks the way home, walking
// home once the way is clear, and leaving nothing behind when it goes.
#include "game/rescue/PetController.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Animator.h"
#include "game/rescue/RescueFixture.h"

namespace pt::test {
namespace {

// Runs one dog against the fixture's truck. Tests that need the truck elsewhere at the start set
// truckAt before LoadPet, because the scene text is built from it during the load; later moves go
// through MoveTruck.
class PetTest : public RescueTest {
 protected:
  // A dog at `pet`, its home (a trigger box) at `home`, a marker over the dog and one at home.
  bool LoadPet(Vec3 pet, Vec3 home, const std::string& more = "") {
    // The controller finds its home and the two markers by ids 20, 21 and 22, so objects passed in
    // `more` need other ids, and their text must start with a comma. The dog's arrow starts active
    // and the home marker inactive, the state of a dog still waiting.
    return Load(R"(, {"id": 10, "name": "Dog", "template": "dog", "position": )" + V(pet) +
                R"(, "components": [{"type": "PetController", "fields": {"destination": 20, "arrow": 21,
                     "destHighLightObj": 22}}]},
                 {"id": 20, "name": "Home", "position": )" +
                V(home) +
                R"(, "components": [{"type": "BoxCollider", "fields": {"size": [3, 3, 3], "isTrigger": true}}]},
                 {"id": 21, "name": "Arrow"},
                 {"id": 22, "name": "HomeMarker", "active": false})" +
                more);
  }
  // Both accessors look the dog up by name again, so use them while it exists. After a rescue the
  // tests call Find, which gives nullptr.
  PetController& Pet() { return *Obj("Dog").GetComponent<PetController>(); }
  NavAgent& Agent() { return *Obj("Dog").GetComponent<NavAgent>(); }
};

struct StartCase {
  const char* name;
  Vec3 truckOffset;  // from the dog
  bool follows;
};

class PetStartTest : public PetTest, public ::testing::WithParamInterface<StartCase> {};

// Starting to follow switches several things together: the arrow goes off, the home marker and the
// navigation agent come on, and the agent takes the truck's starting speed. A waiting dog has all
// of these the other way round.
TEST_P(PetStartTest, TheTruckStartsTheDogOnlyStrictlyInsideTheRadius) {
  const StartCase& c = GetParam();
  Vec3 pet{0, 0, -10};
  truckAt = pet + c.truckOffset;
  ASSERT_TRUE(LoadPet(pet, {0, 0, 10})) << scenes().LastError();
  Steps(3);
  EXPECT_EQ(Pet().FollowingPlayer(), c.follows);
  EXPECT_EQ(Obj("Arrow").ActiveSelf(), !c.follows);
  EXPECT_EQ(Obj("HomeMarker").ActiveSelf(), c.follows);
  EXPECT_EQ(Agent().Enabled(), c.follows);
  if (c.follows) {
    EXPECT_FLOAT_EQ(Agent().speed, TruckObj().GetComponent<PlayerCarController>()->startMoveSpeed);
  }
  // Once started it keeps following wherever the truck goes.
  MoveTruck({25, 0.5f, 25});
  Steps(3);
  EXPECT_EQ(Pet().FollowingPlayer(), c.follows);
}

// The limit is a squared distance of 30, exclusive, and height counts. The offset (5, 1, 2) gives
// 25 + 1 + 4 = 30 and does nothing, while (5, 0, 2) gives 29 and starts the dog.
INSTANTIATE_TEST_SUITE_P(Radius, PetStartTest,
                         ::testing::Values(StartCase{"SquaredDistanceExactly30", {5, 1, 2}, false},
                                           StartCase{"SquaredDistance29", {5, 0, 2}, true},
                                           StartCase{"FarAway", {0, 0.5f, -15}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The truck stays at its default place, 35 units away on z, so the dog never begins to follow.
// Arriving home must pay even so: 40 + 500 = 540.
TEST_F(PetTest, ADogAtHomeBeforeItEverFollowedIsStillRescuedAndPaid) {
  SaveManager::data->coinCount = 40;
  ASSERT_TRUE(LoadPet({0, 0, 10}, {0, 0, 10})) << scenes().LastError();
  Steps(2);
  EXPECT_EQ(Find("Dog"), nullptr);
  EXPECT_EQ(Coins(), 540);
  EXPECT_EQ(Gm().rescuedPets, 1);
  EXPECT_EQ(Record().petsRescued, 1);
  EXPECT_EQ(BannerTitle(), "Dog Rescued!");
  EXPECT_FALSE(Obj("HomeMarker").ActiveSelf());
  // Extra steps give a repeated payment the chance to show.
  Steps(5);
  EXPECT_EQ(Gm().rescuedPets, 1) << "paid once";
}

struct PathCase {
  const char* name;
  float wallZ;  // a full-width row of snow cells across the ground
  bool asksForHelp;
};

class PetPathTest : public PetTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PetPathTest, TheDogTrailsTheTruckWhileSnowBlocksItsWayHome) {
  const PathCase& c = GetParam();
  Vec3 pet{0, 0, -10};
  truckAt = {3, 0.5f, -10};
  ASSERT_TRUE(LoadPet(pet, {0, 0, 10}, SnowRow(30, "Wall", -30, c.wallZ, 25))) << scenes().LastError();
  Steps(20);  // 0.4 s: no path test yet
  EXPECT_TRUE(Pet().FollowingPlayer());
  EXPECT_TRUE(Hints().helpList.empty());
  Steps(10);  // past 0.5 s: the first path test
  GameObject& dog = Obj("Dog");
  EXPECT_EQ(HelpFor(dog), c.asksForHelp);
  if (c.asksForHelp) {
    ASSERT_EQ(Hints().helpList.size(), 1u);
    EXPECT_TRUE(Hints().helpList[0].moveable);
    EXPECT_EQ(Hints().helpList[0].destinationPoint.Get(), &Obj("Home"));
    // Heading for 3 units behind the truck, stopping where the template says.
    EXPECT_NEAR(Agent().Destination().x, 3, 0.3f);
    // The truck stands at z -10, so 3 units behind it is z -13 at the same x.
    EXPECT_NEAR(Agent().Destination().z, -13, 0.3f);
    EXPECT_FLOAT_EQ(Agent().stoppingDistance, 2);
  } else {
    // A stopping distance of 0 lets the dog walk right into its home instead of halting short of
    // the trigger as it does behind the truck.
    EXPECT_FLOAT_EQ(Agent().stoppingDistance, 0);
    EXPECT_NEAR(Agent().Destination().z, 10, 0.3f);
  }
}

// The dog is at z -10 and its home at z 10. A row at z 0 cuts the ground between them from side to
// side, while one at z 20 leaves the way open and must bring no request.
INSTANTIATE_TEST_SUITE_P(Snow, PetPathTest,
                         ::testing::Values(PathCase{"WallBetweenDogAndHome", 0, true},
                                           PathCase{"WallBeyondHome", 20, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PetTest, OnceTheTruckClearsTheWayTheDogWalksHomeByItself) {
  SaveManager::data->coinCount = 0;
  truckAt = {3, 0.5f, -10};
  ASSERT_TRUE(LoadPet({0, 0, -10}, {0, 0, 10}, SnowRow(30, "Wall", -30, 0, 25))) << scenes().LastError();
  Steps(30);
  GameObject& dog = Obj("Dog");
  ASSERT_TRUE(HelpFor(dog));
  // The truck plows the whole row and drives on.
  auto& wall = *Obj("Wall").GetComponent<SnowTriggersManagerPathfinding>();
  for (auto& cell : wall.snowTriggers) {
    wall.CollectSnow(*cell.col.Get());
    wall.FreeupCollider(*cell.col.Get());
  }
  // The truck ends far from both the dog and its home, so the dog can't get there by trailing it.
  MoveTruck({-20, 0.5f, -25});
  // 30 steps are 0.6 s, long enough to include another of the half-second path tests.
  Steps(30);
  EXPECT_FALSE(HelpFor(dog)) << "a clear way home withdraws the request";
  EXPECT_FLOAT_EQ(Agent().stoppingDistance, 0);
  bool walked = false;
  // The walk may take up to 600 steps, or 12 s, and the loop ends as soon as the dog is gone.
  for (int i = 0; i < 600 && Find("Dog"); ++i) {
    Steps(1);
    // The dog can be destroyed within any step, so it is looked up again here and the earlier
    // `dog` reference is not used. The animator sits on the dog's first child.
    if (GameObject* d = Find("Dog"))
      walked = walked || d->Child(0)->GetComponent<Animator>()->GetBool(PetController::kFollowingParam);
  }
  EXPECT_EQ(Find("Dog"), nullptr) << "the dog reached its home";
  EXPECT_TRUE(walked) << "the walk animation played on the way";
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(Gm().rescuedPets, 1);
  EXPECT_TRUE(Hints().helpList.empty());
}

TEST_F(PetTest, TheDogEmptiesTheSnowCellsItWalksThrough) {
  ASSERT_TRUE(LoadPet({-20, 0, -20}, {0, 0, 10}, SnowRow(30, "Patch", -20, -20, 1))) << scenes().LastError();
  Steps(2);
  auto& patch = *Obj("Patch").GetComponent<SnowTriggersManagerPathfinding>();
  EXPECT_FLOAT_EQ(patch.snowTriggers[0].snowAmount, 0);
  // The dog still stands on the cell, so emptying it and occupying it are tracked separately. The
  // truck is too far away to start the dog.
  EXPECT_EQ(patch.snowTriggers[0].occupiedCount, 1);
  EXPECT_EQ(Gm().snowTriggersCleared, 1);
}

struct WalkCase {
  Vec3 velocity;
  bool walking;
};

TEST(PetWalkTest, TheWalkPlaysFromASquaredSpeedOfOne) {
  // The limit includes 1: (0.6, 0, 0.8) gives 0.36 + 0.64 = 1 and walks, while (0.7, 0, 0.7) gives
  // 0.98 and does not, although its components add up to more than 1.
  const WalkCase cases[] = {{{1, 0, 0}, true},  {{0, 0, -1}, true}, {{0.6f, 0, 0.8f}, true}, {{0.99f, 0, 0}, false},
                            {{0, 0, 0}, false}, {{3, 0, 4}, true},  {{0.7f, 0, 0.7f}, false}};
  for (const WalkCase& c : cases)
    EXPECT_EQ(PetController::IsWalking(c.velocity), c.walking)
        << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z;
}

enum class Gone { Destroyed, Deactivated, RescuedOnSnow };
struct GoneCase {
  const char* name;
  Gone how;
};

class PetGoneTest : public PetTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PetGoneTest, ADogThatGoesAwayLeavesNoOccupiedCellOrHelpRequestBehind) {
  const GoneCase& c = GetParam();
  // The dog stands on a snow cell, follows the truck and asks for help (a wall blocks home).
  truckAt = {-17, 0.5f, -20};
  ASSERT_TRUE(LoadPet({-20, 0, -20}, {0, 0, 10}, SnowRow(30, "Patch", -20, -20, 1) + SnowRow(31, "Wall", -30, 0, 25)))
      << scenes().LastError();
  // Taken before the dog goes away. In two of the cases the object is destroyed, so the pointer
  // must not be used after the switch; `patch` belongs to another object and stays valid.
  GameObject* dog = &Obj("Dog");
  dog->GetComponent<NavAgent>()->acceleration = 0.01f;  // stays on its cell for the test
  Steps(30);
  auto& patch = *Obj("Patch").GetComponent<SnowTriggersManagerPathfinding>();
  // Without these two checks the final ones would prove nothing, since a dog that never occupied a
  // cell or asked for help also leaves none behind.
  ASSERT_EQ(patch.snowTriggers[0].occupiedCount, 1);
  ASSERT_TRUE(HelpFor(*dog));

  switch (c.how) {
    case Gone::Destroyed: scenes().Destroy(*dog); break;
    case Gone::Deactivated: dog->SetActive(false); break;
    // Moving the home onto the dog rescues it where it stands, so it disappears while its cell is
    // still occupied.
    case Gone::RescuedOnSnow: Obj("Home").transform().Position(dog->transform().Position()); break;
  }
  Steps(3);
  EXPECT_EQ(patch.snowTriggers[0].occupiedCount, 0);
  EXPECT_TRUE(Hints().helpList.empty());
  if (c.how == Gone::RescuedOnSnow) {
    EXPECT_EQ(Find("Dog"), nullptr);
    EXPECT_EQ(Gm().rescuedPets, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, PetGoneTest,
                         ::testing::Values(GoneCase{"Destroyed", Gone::Destroyed},
                                           GoneCase{"Deactivated", Gone::Deactivated},
                                           GoneCase{"RescuedStandingOnSnow", Gone::RescuedOnSnow}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
