/*
 * Checks how counted progress turns into the objectives panel, the exit sign and the completed
 * flag. A test fills the objectives list before StartLevel, since BuildLevel hands it to the
 * ObjectivesManager of the new scene. Operations on the GameManager then raise events that make
 * the ObjectivesManager go through its list and rewrite the panel, whose exact text is compared,
 * markup included.
 */
#include <stdexcept>

#include "game/flow/LevelFixture.h"

namespace pt::test {
namespace {

using R = Objective::RequirementType;

class ObjectivesTest : public LevelTest {
 protected:
  // The first toll counts as unlocked from the start, because without it the panel stays hidden
  // and the list frozen. The base constructor has just created fresh data, so this has to come
  // after it.
  ObjectivesTest() { SaveManager::data->toll_1_Unlocked = true; }
  static Objective Make(const char* d, R type, int32_t amount, bool showAmount = true) {
    Objective o;
    o.description = d;
    o.requirementType = type;
    o.requiredAmount = amount;
    o.showAmount = showAmount;
    return o;
  }
  // The search includes inactive objects, so a sign that was switched off is still found and gives
  // false.
  bool SignUp() { return scenes().FindByName("ExitSign", true)->ActiveSelf(); }
};

TEST_F(ObjectivesTest, RescueLinesCountThenStrikeThroughAndOpenTheExit) {
  objectives = {Make("Rescue cars", R::RescueCar, 3)};
  StartLevel(2);
  Gm().CarRescued();
  Gm().CarRescued();
  // While an objective is open the colour covers the description alone; once it is met, the
  // strike-through and the grey take in the count as well.
  EXPECT_EQ(Panel(), "OBJECTIVES\n<color=#CEFF33>Rescue cars</color> - 2/3");
  EXPECT_TRUE(SignUp());
  EXPECT_FALSE(Gm().objectivesCompleted);
  Gm().CarRescued();
  EXPECT_EQ(Panel(), "OBJECTIVES\n<s><color=#9BA685>Rescue cars - 3/3</color></s>");
  EXPECT_FALSE(SignUp());
  EXPECT_TRUE(Gm().objectivesCompleted);
  // Frozen afterwards: more rescues change nothing.
  Gm().CarRescued();
  EXPECT_EQ(Panel(), "OBJECTIVES\n<s><color=#9BA685>Rescue cars - 3/3</color></s>");
}

TEST_F(ObjectivesTest, LineFormsTable) {
  struct Case {
    Objective o;
    std::function<void(GameManager&)> progress;
    std::string line;
  } cases[] = {
      // Money earned counts increases only: +60 -50 +40 meets 100.
      {Make("Earn money", R::CollectMoney, 100),
       [](GameManager& g) {
         // Level money goes 60, 60, 100, although the balance ends just 50 higher.
         g.CurrentCoinAmount(g.CurrentCoinAmount() + 60);
         g.CurrentCoinAmount(g.CurrentCoinAmount() - 50);
         g.CurrentCoinAmount(g.CurrentCoinAmount() + 40);
       },
       "<s><color=#9BA685>Earn money - 100/100</color></s>"},
      // Clearing 13 of 40 cells shows a truncated percentage.
      {Make("Clear snow", R::ClearLevel, 40),
       [](GameManager& g) {
         // 13 / 40 is 32.5 %, cut to 32.
         for (int i = 0; i < 13; ++i) g.SnowTriggerCleared();
       },
       "<color=#CEFF33>Clear snow</color> - 32/100%"},
      {Make("Find the dog", R::RescuePet, 1, false), [](GameManager&) {}, "<color=#CEFF33>Find the dog</color>"},
      {Make("Find the dog", R::RescuePet, 1, false), [](GameManager& g) { g.PetRescued(); },
       "<s><color=#9BA685>Find the dog</color></s>"},
      // More than required still shows the required count.
      {Make("Deliver", R::DeliverSupply, 1),
       [](GameManager& g) {
         g.SupplyDelivered();
         g.SupplyDelivered();
       },
       "<s><color=#9BA685>Deliver - 1/1</color></s>"},
      // Nothing required: met at once.
      {Make("Free", R::LandPlane, 0), [](GameManager&) {}, "<s><color=#9BA685>Free - 0/0</color></s>"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    objectives = {c.o, Make("Never", R::RescueBus, 99)};  // keeps the list from completing
    StartLevel(2);
    c.progress(Gm());
    // Called directly because some cases make no progress and so raise no event of their own.
    Om().CheckObjectives();
    std::string panel = Panel();
    // The last line belongs to the bus objective; cutting at the last line break leaves the
    // heading and the line under test.
    EXPECT_EQ(panel.substr(0, panel.rfind('\n')), "OBJECTIVES\n" + c.line);
  }
}

TEST_F(ObjectivesTest, ClearLevelMovesTheSliderAndUpgradesCountFromTheRecord) {
  objectives = {Make("Clear snow", R::ClearLevel, 40), Make("Speed", R::UpgradeSpeed, 1)};
  SaveManager::data->currentSpeedLevel = 0;  // bought in an earlier level
  StartLevel(2);
  for (int i = 0; i < 13; ++i) Gm().SnowTriggerCleared();
  // The slider keeps the exact share, 13 / 40 = 0.325, where the panel cuts it to 32 %.
  EXPECT_FLOAT_EQ(Om().levelClearSlider->Value(), 0.325f);
  // A stored level of 0 already counts as one upgrade, so the required 1 is met without buying
  // anything in this level.
  EXPECT_TRUE(Om().objectives[1].completed);
}

TEST_F(ObjectivesTest, HiddenAndFrozenBeforeTheFirstToll) {
  SaveManager::data->toll_1_Unlocked = false;
  objectives = {Make("Rescue cars", R::RescueCar, 1)};
  StartLevel(1);
  EXPECT_FALSE(Om().objectivesText->gameObject().ActiveSelf());
  Gm().CarRescued();
  EXPECT_FALSE(Gm().objectivesCompleted);
  EXPECT_EQ(Panel(), "");
  // The first event after the unlock counts everything so far.
  SaveManager::data->toll_1_Unlocked = true;
  // Writing the same balance raises an increase of 0, which is enough to start a check. The car
  // rescued while the list was frozen now counts, because the GameManager went on counting it.
  Gm().CurrentCoinAmount(Gm().CurrentCoinAmount());
  EXPECT_TRUE(Gm().objectivesCompleted);
  EXPECT_TRUE(Om().objectivesText->gameObject().ActiveSelf());
}

TEST_F(ObjectivesTest, EmptyListCompletesOnTheFirstFrame) {
  StartLevel(4);
  EXPECT_TRUE(Gm().objectivesCompleted);
  EXPECT_EQ(Panel(), "OBJECTIVES");
}

TEST_F(ObjectivesTest, UnknownRequirementKindAbortsTheCheck) {
  // The first objective needs 0 and is met by itself, so the failure can come only from the
  // second, whose kind is outside the known ones.
  objectives = {Make("Rescue cars", R::RescueCar, 0), Make("Broken", static_cast<R>(12), 1)};
  StartLevel(2);
  std::string error;
  EXPECT_FALSE(Om().CheckObjectives(&error));
  EXPECT_NE(error.find("requirement kind 12"), std::string::npos) << error;
  EXPECT_FALSE(Gm().objectivesCompleted);
  // One met objective does not open the exit when the check stops part-way.
  EXPECT_TRUE(SignUp());
}

}  // namespace
}  // namespace pt::test
