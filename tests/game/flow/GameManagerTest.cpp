/*
 * Drives the level manager inside the scenes the fixture builds in code. A test usually starts a
 * level, which loads its scene and runs one frame, then acts through Gm() and reads the outcome
 * from SaveManager::data, the scene objects and the manager's events. Timed behaviour is checked
 * by counting frames on either side of a deadline. Loading another level brings a new manager, so
 * the tests fetch it again through GameManager::instance instead of keeping an older pointer.
 */
#include "game/flow/LevelFixture.h"

namespace pt::test {
namespace {

using GameManagerTest = LevelTest;

// Each write sets the whole balance, and the difference from the old one decides the event.
// Starting from 100, writing 160 gives +60, 110 gives -50, 150 gives +40, 150 again gives +0, and
// 0 gives -150.
TEST_F(GameManagerTest, CoinPropertyWritesThroughAndRaisesTheRightEvent) {
  SaveManager::data->coinCount = 100;
  StartLevel(2);
  GameManager& gm = Gm();
  std::vector<std::string> events;
  // The amount carries no sign in either event, so the sign put into the text tells which of the
  // two was raised.
  gm.OnCoinIncreased.Add([&] { events.push_back("+" + std::to_string(gm.lastCoinChangeAmount)); });
  gm.OnCoinDecreased.Add([&] { events.push_back("-" + std::to_string(gm.lastCoinChangeAmount)); });
  struct Step {
    int32_t write;
    int32_t levelMoney;
  } steps[] = {
      {160, 60},   // earn 60
      {110, 60},   // spend 50: level money unchanged
      {150, 100},  // earn 40
      {150, 100},  // unchanged value: an increase of 0
      {0, 100},    // spend exactly the balance
  };
  for (auto& s : steps) {
    gm.CurrentCoinAmount(s.write);
    EXPECT_EQ(gm.CurrentCoinAmount(), s.write);
    EXPECT_EQ(SaveManager::data->coinCount, s.write);
    EXPECT_EQ(gm.currentLevelMoney, s.levelMoney);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"+60", "-50", "+40", "+0", "-150"}));
  EXPECT_FALSE(RecordSaved());  // coin writes never save by themselves
}

TEST_F(GameManagerTest, CounterOperationsCountBeforeTheirEvent) {
  StartLevel(3);
  GameManager& gm = Gm();
  struct Case {
    void (GameManager::*op)();
    Event GameManager::*event;
    int32_t GameManager::*counter;
  } cases[] = {
      {&GameManager::CarRescued, &GameManager::OnCarRescued, &GameManager::rescuedCars},
      {&GameManager::BusRescued, &GameManager::OnBusRescued, &GameManager::rescuedBuses},
      {&GameManager::PetRescued, &GameManager::OnPetRescued, &GameManager::rescuedPets},
      {&GameManager::PassengerRescued, &GameManager::OnPassengerRescued, &GameManager::rescuedPassengers},
      {&GameManager::SupplyDelivered, &GameManager::OnSupplyDelivered, &GameManager::suppliesDelivered},
      {&GameManager::SnowTriggerCleared, &GameManager::OnSnowTriggerCleared, &GameManager::snowTriggersCleared},
      {&GameManager::PlaneLanded, &GameManager::OnPlaneLanded, &GameManager::planesLanded},
      {&GameManager::PlaneDeparted, &GameManager::OnPlaneDeparted, &GameManager::planesDeparted},
  };
  for (auto& c : cases) {
    // Starts at -1 so that a listener that never ran cannot pass for a count. Each row needs its
    // own event, because the listener stays attached and refers to this round's variable.
    int32_t seen = -1;
    (gm.*c.event).Add([&] { seen = gm.*c.counter; });
    (gm.*c.op)();
    (gm.*c.op)();
    EXPECT_EQ(gm.*c.counter, 2);
    EXPECT_EQ(seen, 2);  // listeners see the new value
  }
  bool done = false;
  gm.OnObjectivesCompleted.Add([&] { done = gm.objectivesCompleted; });
  gm.ObjectivesCompleted();
  EXPECT_TRUE(done);
}

TEST_F(GameManagerTest, LevelOrderWrapsFromEightToTwo) {
  // Level 1 is outside the cycle: after 8 comes 2.
  struct Case {
    int32_t from, to;
  } cases[] = {{1, 2}, {2, 3}, {7, 8}, {8, 2}};
  for (auto& c : cases) EXPECT_EQ(GameManager::LevelAfter(c.from), c.to) << c.from;
}

TEST_F(GameManagerTest, CompletedLevelTimeline) {
  StartLevel(8);
  GameManager* gm = &Gm();
  Image* fade = gm->levelFadeImage.Get();
  Frames(100);  // past the 1.5 s fade-in
  EXPECT_FALSE(fade->gameObject().ActiveSelf());
  bool completedEvent = false;
  gm->OnLevelCompleted.Add([&] { completedEvent = true; });
  gm->LevelCompleted();
  EXPECT_TRUE(completedEvent);
  EXPECT_FALSE(scenes().FindByName("Walls", true)->ActiveSelf());
  // 2.5 s later the level advances (8 -> 2) and is saved, then the fade runs.
  Frames(149);
  // 149 frames are one short of the 150 that make 2.5 s, so nothing has advanced or been saved
  // yet.
  EXPECT_EQ(SaveManager::data->currentLevel, 8);
  EXPECT_FALSE(RecordSaved());
  Frames(2);
  EXPECT_EQ(SaveManager::data->currentLevel, 2);
  EXPECT_TRUE(RecordSaved());
  EXPECT_TRUE(fade->gameObject().ActiveSelf());
  // The record already names level 2 while scene 8 is still the active one.
  EXPECT_EQ(scenes().ActiveBuildIndex(), 8);
  // Black at 4.0 s: the next scene loads.
  Frames(88);
  // 149 + 2 + 88 = 239 frames, one short of the 240 that make 4.0 s; the next three cross it.
  EXPECT_EQ(scenes().ActiveBuildIndex(), 8);
  Frames(3);
  EXPECT_EQ(scenes().ActiveBuildIndex(), 2);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->gameObject().GetScene().BuildIndex(), 2);  // the new level's manager
  // The new level fades in from black.
  EXPECT_GT(Gm().levelFadeImage->color.a, 0.9f);
}

TEST_F(GameManagerTest, SecondManagerDestroysItselfAndANewLevelsManagerTakesOver) {
  StartLevel(2);
  GameManager* first = &Gm();
  auto& extraObj = scene().CreateObject("Second");
  extraObj.AddComponent<GameManager>();
  // The duplicate takes its whole object with it, not just the component, and is gone after one
  // frame.
  Frames(1);
  EXPECT_EQ(scenes().FindByName("Second", true), nullptr);
  EXPECT_EQ(GameManager::instance.Get(), first);
  StartLevel(3);
  // Comparing with the first pointer would prove nothing, since a new manager may reuse the
  // address of a destroyed one.
  EXPECT_NE(GameManager::instance.Get(), nullptr);
  EXPECT_EQ(scenes().ActiveBuildIndex(), 3);
}

TEST_F(GameManagerTest, NotificationsShowOnlyPositiveAmounts) {
  StartLevel(2);
  GameObject* ui = scenes().FindByName("CameraUI");
  // The banners are reached by child position, in the order BuildLevel creates them.
  GameObject* rescue = ui->Child(0);
  GameObject* money = ui->Child(1);
  Gm().ShowRescuedNotification("Car Rescued!", 0);
  Gm().ShowMoneyNotification(-5);
  EXPECT_FALSE(rescue->ActiveSelf());
  EXPECT_FALSE(money->ActiveSelf());
  Gm().ShowRescuedNotification("Car Rescued!", 250);
  EXPECT_TRUE(rescue->ActiveSelf());
  EXPECT_EQ(rescue->Child(0)->GetComponent<Text>()->text, "Car Rescued!");
  EXPECT_EQ(rescue->Child(1)->Child(0)->GetComponent<Text>()->text, "+$250");
  Gm().ShowMoneyNotification(1200);
  EXPECT_EQ(money->Child(0)->GetComponent<Text>()->text, "+$1200");
}

}  // namespace
}  // namespace pt::test
