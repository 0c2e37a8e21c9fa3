// Each level after the tutorial played to its exit on a record that has finished the tutorial:
// the truck clears the snow, drives through every road block whose vehicle waits, fetches the
// pets, sells loads for the money objectives, buys the upgrades the objectives ask for and, on
// the airport, works the runways in turn, until the objectives are met and the exit gate loads
// the next level.
#include "game/rescue/Level_8_Manager.h"
#include "game/rescue/PetController.h"
#include "levels/LevelSceneFixture.h"

namespace pt::test {
namespace {

class LevelScenario : public LevelSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  void FinishedTutorial() {
    auto& r = Record();
    r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
    r.allTollsUnlocked = true;
    r.currentSpeedLevel = 0;
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    scenes().ForEachObject([&](GameObject& o) {
      if (o.DestroyPending() || !o.ActiveInHierarchy()) return;
      if (T* c = o.GetComponent<T>()) out.push_back(c);
    });
    return out;
  }
  Vec3 Yard() { return Obj("Sell Zone").transform().Position() + Vec3(0, 0, 14); }
  // One full load sold at the sell zone.
  void SellLoad() {
    Truck().currentSnowAmount = Truck().maxSnowAmount;
    Truck().isFull = true;
    Park("Sell Zone");
    StepUntil([&] { return Truck().isDumping; }, 5);
    StepUntil([&] { return !Truck().isDumping; }, 15);
    Steps(80);
    PlaceTruck(Yard());
  }
  void BuyFor(const Objective& o) {
    auto& shop = *UpgradeManager::instance.Get();
    int32_t q = 0;
    ObjectivesManager::MeasuredQuantity(o.requirementType, q);
    if (q >= o.requiredAmount) return;
    Gm().CurrentCoinAmount(Gm().CurrentCoinAmount() + 2000);  // the sales of earlier levels
    if (o.requirementType == Objective::RequirementType::UpgradeSpeed) shop.UpgradeSpeed();
    if (o.requirementType == Objective::RequirementType::UpgradePlow) shop.UpgradePlow();
    if (o.requirementType == Objective::RequirementType::UpgradeTruck) shop.UpgradeTruck();
  }
  // One round of the player's chores; the vehicles, pets and planes then move by themselves.
  void Chores() {
    // Vehicles queue at a road block: drive through the block in front of the first one.
    std::vector<Ref<NPCCarControllerPathfinding>> cars;
    for (auto* car : All<NPCCarControllerPathfinding>()) cars.emplace_back(car);
    for (auto& ref : cars) {
      NPCCarControllerPathfinding* car = ref.Get();
      if (!car || !car->waitingForRoadUnlock) continue;
      Collider* nearest = nullptr;
      for (auto* s : All<NPCVehicleInstantiator>())
        if (Collider* b = s->roadUnlockTrigger.Get();
            b && (!nearest || SqrDistance(b->transform().Position(), car->transform().Position()) <
                                  SqrDistance(nearest->transform().Position(), car->transform().Position())))
          nearest = b;
      if (!nearest) continue;
      PlaceTruck(nearest->transform().Position());
      PlaceTruck(Yard());
    }
    // Pets go home by themselves once they follow; a rescued one is removed on the way.
    std::vector<Ref<PetController>> pets;
    for (auto* pet : All<PetController>()) pets.emplace_back(pet);
    for (auto& ref : pets)
      if (PetController* pet = ref.Get()) {
        PlaceTruck(pet->transform().Position() + Vec3(2, 0, 0));
        PlaceTruck(Yard(), 30);
      }
    if (auto managers = All<Level_8_Manager>(); !managers.empty()) {
      for (const char* exit : {"Landing Exit", "Departure Exit"}) {
        PlaceTruck(Obj(exit).transform().Position(), 10);
        PlaceTruck(Yard(), 10);
      }
    }
    for (auto& o : ObjectivesManager::instance->objectives) {
      using R = Objective::RequirementType;
      if (o.completed) continue;
      if (o.requirementType == R::UpgradeSpeed || o.requirementType == R::UpgradePlow ||
          o.requirementType == R::UpgradeTruck)
        BuyFor(o);
      if (o.requirementType == R::CollectMoney) SellLoad();
    }
  }
};

TEST_P(LevelScenario, ObjectivesMetAndTheExitLoadsTheNextLevel) {
  const int level = GetParam();
  FinishedTutorial();
  StartLevel(level);
  for (auto* f : All<SnowTriggersManagerPathfinding>()) ClearField(f->gameObject().Name());
  PlaceTruck(Yard());
  for (int round = 0; round < 60 && !Gm().objectivesCompleted; ++round) {
    Chores();
    Steps(250);  // 5 s for the released vehicles, pets and planes
  }
  ASSERT_TRUE(Gm().objectivesCompleted) << [&] {
    std::string s;
    for (auto& o : ObjectivesManager::instance->objectives) {
      int32_t q = 0;
      ObjectivesManager::MeasuredQuantity(o.requirementType, q);
      s += o.description + ": " + std::to_string(q) + "/" + std::to_string(o.requiredAmount) + "; ";
    }
    return s;
  }();
  ExpectArrowAtExit();
  PlaceTruck(Obj("Exit Gate").transform().Position());
  ASSERT_TRUE(StepUntil([&] { return Gm().levelCompleted; }, 3));
  const int next = GameManager::LevelAfter(level);
  ASSERT_TRUE(StepUntil([&] { return scenes().ActiveSceneName() == "level_" + std::to_string(next); }, 10));
  EXPECT_EQ(Record().currentLevel, next);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScenario, ::testing::Range(2, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test
