// The airport's two runway areas taking turns, and the terminal plane leaving at the level's end.
#include "game/rescue/Level_8_Manager.h"
#include "game/rescue/PlaneDepartLvl_7.h"
#include "platform/render/Animator.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "game/rescue/RescueFixture.h"

namespace pt::test {
namespace {

// Where the truck touches the manager's trigger.
const Vec3 kAtTrigger{0, 0.5f, 0};
// Puts the truck 25 units from the centre of a trigger box that reaches 3 units out on z, so going
// from here to kAtTrigger makes a fresh contact.
const Vec3 kAway{0, 0.5f, -25};

class AirportTest : public RescueTest {
 protected:
  // The manager (a trigger box at the origin), both snow areas, spawn and exit points, hints.
  bool LoadAirport(Vec3 departExit = {40, 0.5f, 0}, Vec3 landExit = {-40, 0.5f, 0}) {
    // The component fields refer to objects by id, so the numbers in the text must agree: 40 and
    // 41 are the two snow areas, 50 to 55 the spawn points, exits and hints. The landing hint
    // starts active and the departure hint inactive, which matches the landing area having the
    // first turn. The default exits lie 40 units out on either side, well beyond the ten units at
    // which a touch removes the arrow.
    return Load(SnowRow(40, "LandArea", -20, 20, 2) + SnowRow(41, "DepartArea", 10, 20, 2) +
                R"(, {"id": 50, "name": "LandSpawn", "position": [-10, 0, 25], "rotation": [0, 90, 0]},
                   {"id": 51, "name": "DepartSpawn", "position": [10, 0, 25]},
                   {"id": 52, "name": "LandExit", "position": )" +
                V(landExit) + R"(}, {"id": 53, "name": "DepartExit", "position": )" + V(departExit) +
                R"(}, {"id": 54, "name": "LandHint"},
                   {"id": 55, "name": "DepartHint", "active": false},
                   {"name": "Airport", "position": [0, 0, 0], "components": [
                     {"type": "BoxCollider", "fields": {"size": [6, 4, 6], "isTrigger": true}},
                     {"type": "Level_8_Manager", "fields": {"planePrefabs": ["plane", "plane_red"],
                       "landingPlaneSpawnPoint": 50, "departingPlaneSpawnPoint": 51, "landExitPoint": 52,
                       "departExitPoint": 53, "landAreaClearHint": 54, "departAreaClearHint": 55,
                       "landAreaTriggersManager": 40, "departAreaTriggersManager": 41}}]},
                   {"name": "Cart", "layer": "Other", "position": [0, 0.5, -25], "components": [
                     {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                     {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})");
  }
  Level_8_Manager& Airport() { return *Obj("Airport").GetComponent<Level_8_Manager>(); }
  SnowTriggersManagerPathfinding& Area(const char* name) {
    return *Obj(name).GetComponent<SnowTriggersManagerPathfinding>();
  }
  // Drives the truck into the trigger (from away) and runs a few steps there.
  void Touch(Vec3 at = kAtTrigger) {
    // Leaving first matters when the truck already stands in the trigger: a second Touch would
    // otherwise bring no new contact. MoveTruck just sets a position, so the steps after each move
    // let physics notice it.
    MoveTruck(kAway);
    Steps(2);
    MoveTruck(at);
    Steps(2);
  }
  // The manager is given two plane templates, so the count adds both names and does not depend on
  // which one was spawned.
  size_t Planes() { return CountNamed("Plane") + CountNamed("PlaneRed"); }
  // The exit point the arrow's request for the airport leads to, or "" without one.
  std::string ArrowTarget() {
    // Finds the request whose unit is the airport object. An entry without a destination gives
    // "?", so it can't be mistaken for having no entry at all.
    for (auto& h : Hints().helpList)
      if (h.unit.Get() == &Obj("Airport")) return h.destinationPoint ? h.destinationPoint->Name() : "?";
    return "";
  }
};

// The cleared share is a fraction from 0 to 1. The arrow is judged when a cell is reported
// cleared, the plane when the truck touches the trigger.
struct ThresholdCase {
  const char* name;
  float cleared;
  bool planeStarts;
  bool arrowShows;
};

class AirportThresholdTest : public AirportTest, public ::testing::WithParamInterface<ThresholdCase> {};

// The arrow and the hint are checked before the touch, because a landing passes the turn on and
// points the arrow at the departure exit. At 0.95, for example, the report leaves the hint up and
// shows no arrow, yet the touch still starts a plane and CurrentArea becomes DepartArea.
TEST_P(AirportThresholdTest, OnlyStrictlyAboveTheThresholdsDoesAnything) {
  const ThresholdCase& c = GetParam();
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  // Writing the share directly reaches values that a two-cell area can't produce by plowing. The
  // report on the next line then gives the airport its occasion to look at the new value.
  Area("LandArea").clearedPercent = c.cleared;
  Gm().SnowTriggerCleared();  // a cell cleared somewhere in the level
  EXPECT_EQ(ArrowTarget(), c.arrowShows ? "LandExit" : "");
  EXPECT_EQ(Obj("LandHint").ActiveSelf(), !c.arrowShows);
  Touch();
  EXPECT_EQ(Planes(), c.planeStarts ? 1u : 0u);
  EXPECT_EQ(Airport().CurrentArea(), c.planeStarts ? &Area("DepartArea") : &Area("LandArea"));
}

// The cases sit on and just above two separate limits: a plane needs more than 0.85, the arrow
// more than 0.95. Equality fails both, so 0.85 starts nothing and 0.95 starts a plane without an
// arrow.
INSTANTIATE_TEST_SUITE_P(Cleared, AirportThresholdTest,
                         ::testing::Values(ThresholdCase{"Exactly085", 0.85f, false, false},
                                           ThresholdCase{"Above085", 0.86f, true, false},
                                           ThresholdCase{"Exactly095", 0.95f, true, false},
                                           ThresholdCase{"Above095", 0.96f, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AirportTest, ALandingHandsTheTurnOverAtOncePaysAfterTwoSecondsAndClearsUpAfterFour) {
  SaveManager::data->coinCount = 0;
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  Area("LandArea").clearedPercent = 0.9f;
  Touch();
  ASSERT_EQ(Planes(), 1u);
  // Either template may have been used, so take whichever name exists.
  GameObject* plane = Find("Plane") ? Find("Plane") : Find("PlaneRed");
  EXPECT_NEAR(glm::length(plane->transform().Position() - Obj("LandSpawn").transform().Position()), 0, 1e-4f);
  EXPECT_EQ(plane->GetComponent<Animator>()->CurrentState(), "Land");
  // The turn passes when the landing starts, not when it pays: the departure area is current while
  // planesLanded is still 0.
  EXPECT_EQ(Airport().CurrentArea(), &Area("DepartArea"));
  EXPECT_EQ(ArrowTarget(), "DepartExit");
  EXPECT_TRUE(Obj("DepartHint").ActiveSelf());
  EXPECT_EQ(Gm().planesLanded, 0);
  // These 100 steps of 0.02 s come on top of those Touch ran after the contact, which carries the
  // total just over 2 s. The 110 further down bring it to about 4.2 s, when the plane must be gone
  // without a second payment.
  Steps(100);  // past 2 s
  EXPECT_EQ(Gm().planesLanded, 1);
  EXPECT_EQ(Record().planesLanded, 1);
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(BannerTitle(), "Plane Landed");
  EXPECT_EQ(Planes(), 1u);
  Steps(110);  // past 4 s
  EXPECT_EQ(Planes(), 0u);
  EXPECT_EQ(Gm().planesLanded, 1);
}

TEST_F(AirportTest, WithBothAreasClearTheNextTouchStartsTheOtherPlaneAtOnce) {
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  Area("LandArea").clearedPercent = 0.9f;
  Area("DepartArea").clearedPercent = 0.9f;
  // The first touch starts a landing and makes DepartArea current. That area is already at 0.9, so
  // the second touch starts a departure and hands the turn back to LandArea, although the first
  // plane is still there.
  Touch();
  Touch();
  EXPECT_EQ(Planes(), 2u) << "a landing and a departure at the same time";
  EXPECT_EQ(Airport().CurrentArea(), &Area("LandArea"));
  EXPECT_EQ(ArrowTarget(), "LandExit");
  // 220 steps are 4.4 s, enough for the later plane to pass its four seconds as well.
  Steps(220);
  EXPECT_EQ(Gm().planesLanded, 1);
  EXPECT_EQ(Gm().planesDeparted, 1);
  EXPECT_EQ(Record().planesDeparted, 1);
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(Planes(), 0u);
}

struct ReachCase {
  const char* name;
  Vec3 departExit;
  bool arrowRemoved;
};

class AirportReachTest : public AirportTest, public ::testing::WithParamInterface<ReachCase> {};

// Only the departure exit moves between cases. It is placed relative to kAtTrigger, where the
// truck stands at the contact, so the offset in a case is the distance under test.
TEST_P(AirportReachTest, TouchingATriggerWithinTenUnitsOfTheExitRemovesTheArrow) {
  const ReachCase& c = GetParam();
  ASSERT_TRUE(LoadAirport(c.departExit)) << scenes().LastError();
  Steps(1);
  Area("LandArea").clearedPercent = 0.9f;
  // The landing points the arrow at the departure exit; the same contact then tests the distance.
  Touch();
  EXPECT_EQ(ArrowTarget(), c.arrowRemoved ? "" : "DepartExit");
}

// The limit is inclusive: exactly 10 removes the arrow and 10.5 keeps it. The offset (6, 0, 8) has
// length 10 because 36 + 64 = 100, so it shows that x and z count together.
INSTANTIATE_TEST_SUITE_P(Distance, AirportReachTest,
                         ::testing::Values(ReachCase{"Exactly10", kAtTrigger + Vec3(0, 0, 10), true},
                                           ReachCase{"Diagonal10", kAtTrigger + Vec3(6, 0, 8), true},
                                           ReachCase{"Beyond10", kAtTrigger + Vec3(0, 0, 10.5f), false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AirportTest, AfterTheObjectivesNoPlaneStartsButStartedOnesFinishAndPay) {
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  Area("LandArea").clearedPercent = 0.9f;
  Area("DepartArea").clearedPercent = 0.9f;
  Touch();
  ASSERT_EQ(Planes(), 1u);
  // Set after the landing has begun, so the same run covers both a plane already under way and a
  // refused new one.
  Gm().objectivesCompleted = true;
  Touch();
  EXPECT_EQ(Planes(), 1u);
  // A refused touch must not pass the turn on, even though this area is at 0.9 and would otherwise
  // qualify.
  EXPECT_EQ(Airport().CurrentArea(), &Area("DepartArea"));
  Steps(220);
  EXPECT_EQ(Gm().planesLanded, 1);
  EXPECT_EQ(Gm().planesDeparted, 0);
  EXPECT_EQ(Planes(), 0u);
}

TEST_F(AirportTest, OnlyTheTruckLayerStartsAPlane) {
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  // With the area fully cleared, the cart's layer is the one thing left that can keep a plane from
  // starting.
  Area("LandArea").clearedPercent = 1.0f;
  Obj("Cart").transform().Position(kAtTrigger);
  Steps(3);
  EXPECT_EQ(Planes(), 0u);
  EXPECT_EQ(Airport().CurrentArea(), &Area("LandArea"));
}

TEST_F(AirportTest, ClearingTheLastCellsOfTheCurrentAreaBringsTheArrow) {
  ASSERT_TRUE(LoadAirport()) << scenes().LastError();
  Steps(1);
  auto& land = Area("LandArea");
  // This goes through CollectSnow instead of writing clearedPercent, so it covers the way from a
  // plowed cell to the arrow. The area has two cells: one gives 0.5, below the 0.95 limit, and
  // both give 1.
  land.CollectSnow(*land.snowTriggers[0].col.Get());
  EXPECT_EQ(ArrowTarget(), "") << "half cleared";
  land.CollectSnow(*land.snowTriggers[1].col.Get());
  EXPECT_EQ(ArrowTarget(), "LandExit");
  EXPECT_FALSE(Obj("LandHint").ActiveSelf());
}

class TerminalPlaneTest : public RescueTest {};

TEST_F(TerminalPlaneTest, TheLevelsEndTurnsTheCameraToThePlaneAndItDeparts) {
  // The brain starts disabled and the camera starts on the truck, so each change made by the
  // level's end can be seen.
  ASSERT_TRUE(Load(R"(, {"name": "MainCamera", "tag": "MainCamera", "components": [
                        {"type": "Camera"}, {"type": "CameraBrain", "enabled": false}]},
                      {"id": 60, "name": "FollowCam", "position": [0, 40, -40], "components": [
                        {"type": "VirtualCamera", "fields": {"follow": 900}}]},
                      {"name": "Plane", "template": "plane", "position": [20, 0, 30], "components": [
                        {"type": "PlaneDepartLvl_7", "fields": {"vCam": 60}}]})"))
      << scenes().LastError();
  Steps(2);
  auto& vcam = *Obj("FollowCam").GetComponent<VirtualCamera>();
  Animator& anim = *Obj("Plane").GetComponent<Animator>();
  EXPECT_EQ(vcam.follow.Get(), &TruckObj());
  Gm().OnLevelCompleted.Invoke();
  Steps(1);
  EXPECT_TRUE(Obj("MainCamera").GetComponent<CameraBrain>()->Enabled());
  EXPECT_EQ(vcam.follow.Get(), nullptr);
  EXPECT_EQ(vcam.lookAt.Get(), &Obj("Plane"));
  // With the step above, 21 steps or 0.42 s have passed since the event and the departure must not
  // have begun. Ten more make 0.62 s, by which time it must have, so the delay lies between the
  // two.
  Steps(20);  // 0.4 s
  EXPECT_NE(anim.CurrentState(), "Depart");
  Steps(10);
  EXPECT_EQ(anim.CurrentState(), "Depart");
}

}  // namespace
}  // namespace pt::test
