#include "game/flow/LevelFixture.h"
#include "game/guidance/HintsManager.h"

namespace pt::test {
namespace {

class HintsTest : public LevelTest {
 protected:
  HintsTest() {
    HintsManager::instance = nullptr;
    extra = [this](Scene& s) {
      auto& truck = s.CreateObject("Truck");
      truck.Tag("Player");
      auto& h = s.CreateObject("Hints").AddComponent<HintsManager>();
      h.arrow = &s.CreateObject("Arrow");
      h.arrow->SetActive(false);
      h.exitPos = &s.CreateObject("Exit");
      h.objectivesCompletedNotification = &s.CreateObject("ObjectivesDone");
      h.objectivesCompletedNotification->SetActive(false);
      h.levelCompletedNotification = &s.CreateObject("LevelDone");
      h.levelCompletedNotification->SetActive(false);
      if (withStartHint) h.startHintPos = &s.CreateObject("StartHint");
      for (const char* n : {"DestA", "DestB", "Tutorial", "Vehicle", "Vehicle2"}) s.CreateObject(n);
    };
    objectives = {Objective{"Never", Objective::RequirementType::RescueBus, 99, true, false}};
  }
  HintsManager& H() { return *HintsManager::instance.Get(); }
  GameObject& O(const char* name) { return *scenes().FindByName(name, true); }
  GameObject* Target() { return H().arrowLookPos.Get(); }
  bool ArrowShown() { return H().arrow->ActiveSelf(); }
  bool withStartHint = false;
};

TEST_F(HintsTest, OldestRequestLeadsAndDuplicateDestinationsAreDropped) {
  StartLevel(2);
  EXPECT_FALSE(ArrowShown());
  H().RequestHelp(O("Tutorial"), O("DestA"), false);
  EXPECT_EQ(Target(), &O("DestA"));
  EXPECT_TRUE(ArrowShown());
  // A vehicle asks while the tutorial entry leads: the arrow stays.
  H().RequestHelp(O("Vehicle"), O("DestB"), true);
  Frames(5);
  EXPECT_EQ(Target(), &O("DestA"));
  // A second vehicle with the same destination gets no entry.
  H().RequestHelp(O("Vehicle2"), O("DestB"), true);
  EXPECT_EQ(H().helpList.size(), 2u);
  // Removing a unit with no entry changes nothing.
  H().RemoveHelpUnit(O("Exit"));
  EXPECT_EQ(H().helpList.size(), 2u);
  H().RemoveHelpDestination(O("DestA"));
  ASSERT_EQ(H().helpList.size(), 1u);
  EXPECT_EQ(H().helpList[0].unit.Get(), &O("Vehicle"));
  // Withdrawing the last entry hides the arrow.
  H().RemoveHelpUnit(O("Vehicle"));
  EXPECT_TRUE(H().helpList.empty());
  EXPECT_FALSE(ArrowShown());
}

TEST_F(HintsTest, MovableHeadFollowsTheDistanceBand) {
  StartLevel(2);
  O("Vehicle").transform().Position({0, 0, 0});
  H().RequestHelp(O("Vehicle"), O("DestB"), true);
  struct Case {
    float truckX;
    const char* target;
  } cases[] = {{30, "Vehicle"}, {20, "Vehicle"}, {9, "DestB"}, {20, "DestB"}, {30, "Vehicle"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.truckX);
    O("Truck").transform().Position({c.truckX, 0, 0});
    Frames(31);  // the distance is polled every 0.5 s
    EXPECT_EQ(Target(), &O(c.target));
  }
}

TEST_F(HintsTest, RequestDuringTheStartHintStopsIt) {
  withStartHint = true;
  StartLevel(2);
  EXPECT_EQ(Target(), &O("StartHint"));
  EXPECT_TRUE(ArrowShown());
  Frames(60);
  H().RequestHelp(O("Tutorial"), O("DestA"), false);
  Frames(180);  // well past the 3 s start hint
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(Target(), &O("DestA"));
}

TEST_F(HintsTest, StartHintHidesAfterItsTime) {
  withStartHint = true;
  StartLevel(2);
  Frames(170);
  EXPECT_TRUE(ArrowShown());
  Frames(20);
  EXPECT_FALSE(ArrowShown());
}

// Once the objectives are met nothing turns the arrow away from the exit or hides it: not a
// start hint running out, not a vehicle's distance polling, not a late withdrawal.
TEST_F(HintsTest, ExitKeepsTheArrowOnceObjectivesAreMet) {
  withStartHint = true;
  StartLevel(2);
  O("Vehicle").transform().Position({40, 0, 0});  // far from the truck: polling shows the vehicle
  H().RequestHelp(O("Vehicle"), O("DestB"), true);
  H().RequestHelp(O("Tutorial"), O("DestA"), false);
  Frames(2);
  EXPECT_EQ(Target(), &O("Vehicle"));
  Gm().ObjectivesCompleted();
  EXPECT_EQ(Target(), &O("Exit"));
  Frames(300);  // past the start hint's end and many polling passes
  EXPECT_EQ(Target(), &O("Exit"));
  EXPECT_TRUE(ArrowShown());
  H().RemoveHelpDestination(O("DestA"));
  H().RemoveHelpDestination(O("DestB"));
  EXPECT_EQ(Target(), &O("Exit"));
  EXPECT_TRUE(ArrowShown());
}

TEST_F(HintsTest, ObjectivesAndLevelCompletion) {
  StartLevel(2);
  H().RequestHelp(O("Tutorial"), O("DestA"), false);
  Gm().ObjectivesCompleted();
  EXPECT_EQ(Target(), &O("Exit"));
  // Requests are ignored now.
  H().RequestHelp(O("Vehicle"), O("DestB"), true);
  EXPECT_EQ(H().helpList.size(), 1u);
  Frames(209);
  EXPECT_FALSE(O("ObjectivesDone").ActiveSelf());
  Frames(2);
  EXPECT_TRUE(O("ObjectivesDone").ActiveSelf());
  Gm().LevelCompleted();
  EXPECT_FALSE(ArrowShown());
  Frames(1);
  EXPECT_TRUE(O("LevelDone").ActiveSelf());
  H().RemoveHelpDestination(O("DestA"));  // destination withdrawals still work
  H().ShowPos(O("DestB"));                // but nothing shows the arrow again
  EXPECT_FALSE(ArrowShown());
}

}  // namespace
}  // namespace pt::test
