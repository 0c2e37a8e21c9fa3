// The tutorial: the saved unlocks restored on the first frame, the sell and shop steps watched
// every frame, and the toll chain with the guidance arrow moving from place to place.
#include <vector>

#include "game/flow/LevelFixture.h"
#include "game/tutorial/TutorialManager.h"
#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/truck/PlayerCarController.h"
#include "game/guidance/HintsManager.h"

namespace pt::test {
namespace {

// Fixture that adds a tutorial, an arrow, a parked truck and three traffic spawners to the level.
// Tests prepare SaveManager::data before StartLevel, then change the truck's load or the coins and
// run frames, since the tutorial reacts by watching that state.
class TutorialTest : public LevelTest {
 protected:
  TutorialTest() {
    // Both statics outlive a test, so they are cleared here. A tutorial that finds another one
    // registered destroys itself, as the last test shows.
    TutorialManager::instance = nullptr;
    HintsManager::instance = nullptr;
    // An objective still open, so the guidance arrow keeps taking requests.
    Objective rescue;
    rescue.requirementType = Objective::RequirementType::RescueCar;
    rescue.requiredAmount = 5;
    objectives.push_back(rescue);
    // The hook is only stored here, so a test can still replace it before calling StartLevel.
    extra = [this](Scene& s) { BuildTutorial(s); };
  }

  void BuildTutorial(Scene& s) {
    auto& hints = s.CreateObject("Hints");
    hints.AddComponent<HintsManager>().arrow = &s.CreateObject("Arrow");
    auto& truck = s.CreateObject("Truck");
    truck.Tag("Player");
    truck.AddComponent<PlayerCarController>().Enabled(false);  // only its load state is read
    auto& obj = s.CreateObject("Tutorial");
    auto& t = obj.AddComponent<TutorialManager>();
    // The scene owns the objects; the tutorial gets plain pointers. The names matter, because
    // Active, SpawnerOn and TutorialHelp identify objects by these same strings.
    auto named = [&](const char* name, bool active = true) {
      GameObject& o = s.CreateObject(name);
      o.SetActive(active);
      return &o;
    };
    t.sellPos = named("SellPos");
    t.shopPos = named("ShopPos");
    t.tollPos1 = named("TollPos1");
    t.tollPos2 = named("TollPos2");
    t.tollPos3 = named("TollPos3");
    t.sellLock = named("SellLock");
    t.shopLock = named("ShopLock");
    t.baseAreaLock = named("BaseAreaLock");
    // The notes start hidden, so finding one active later means that the tutorial showed it.
    t.sellUnlockNotification = named("SellNote", false);
    t.shopUnlockNotification = named("ShopNote", false);
    t.TollUnlockNotification = named("TollNote", false);
    // The spawners sit under an inactive object: switched on, they spawn nothing here.
    auto& traffic = s.CreateObject("Traffic");
    traffic.SetActive(false);
    for (const char* name : {"Toll1Traffic", "Toll2Traffic", "Toll3Traffic"}) {
      auto& spawner = s.CreateObject(name, &traffic).AddComponent<NPCVehicleInstantiator>();
      // Each spawner starts disabled, so SpawnerOn reports what the tutorial switched on. The
      // order of the pushes fixes the index: entry 0 is Toll1Traffic, entry 2 is Toll3Traffic.
      spawner.Enabled(false);
      t.incomingTolls.push_back(&spawner);
    }
  }

  TutorialManager& Tutorial() { return *TutorialManager::instance.Get(); }
  // The second argument includes inactive objects in the search, which the hidden notes and opened
  // locks need. The result is dereferenced unchecked, so the name must exist in the level.
  bool Active(const char* name) { return scenes().FindByName(name, true)->ActiveSelf(); }
  bool SpawnerOn(const char* name) {
    // Reads the component's own switch, which can be on even though the parent object is inactive.
    return scenes().FindByName(name, true)->GetComponent<NPCVehicleInstantiator>()->Enabled();
  }
  PlayerCarController& Truck() { return *scenes().FindObjectOfType<PlayerCarController>(); }
  // Names of the places the arrow is asked to show for the tutorial, oldest first.
  std::vector<std::string> TutorialHelp() {
    std::vector<std::string> out;
    // Requests from other units, and those without a destination, are left out, so tests can
    // compare the whole list exactly.
    for (auto& h : HintsManager::instance->helpList)
      if (h.unit.Get() == &Tutorial().gameObject() && h.destinationPoint) out.push_back(h.destinationPoint->Name());
    return out;
  }
  using Names = std::vector<std::string>;
  static constexpr int kSecond = 60;  // frames
};

// The first six flags are written to the save record; everything after them is the state expected
// once the level has run.
struct RestoreCase {
  const char* name;
  bool sell, shop, toll1, toll2, toll3, all;
  bool sellLock, shopLock, baseLock;  // still active after the start
  bool spawner0, spawner1, spawner2;
  bool tollNote;
  std::vector<std::string> help;
};

class TutorialRestoreTest : public TutorialTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(TutorialRestoreTest, TheSavedUnlocksAreAppliedOnTheFirstFrame) {
  const RestoreCase& c = GetParam();
  // The record must be filled before StartLevel, because the tutorial applies it on its first
  // frame.
  SaveGameData& d = *SaveManager::data;
  d.sellUnlocked = c.sell;
  d.shopUnlocked = c.shop;
  d.toll_1_Unlocked = c.toll1;
  d.toll_2_Unlocked = c.toll2;
  d.toll_3_Unlocked = c.toll3;
  d.allTollsUnlocked = c.all;
  StartLevel(1);
  // 120 frames outlast the one-second delay of the notes, so a note that is still hidden was not
  // merely late.
  Frames(2 * kSecond);
  EXPECT_EQ(Active("SellLock"), c.sellLock);
  EXPECT_EQ(Active("ShopLock"), c.shopLock);
  EXPECT_EQ(Active("BaseAreaLock"), c.baseLock);
  EXPECT_EQ(SpawnerOn("Toll1Traffic"), c.spawner0);
  EXPECT_EQ(SpawnerOn("Toll2Traffic"), c.spawner1);
  EXPECT_EQ(SpawnerOn("Toll3Traffic"), c.spawner2);
  EXPECT_FALSE(Active("SellNote")) << "restoring shows no sell notification";
  EXPECT_FALSE(Active("ShopNote")) << "restoring shows no shop notification";
  EXPECT_EQ(Active("TollNote"), c.tollNote);
  EXPECT_EQ(TutorialHelp(), c.help);
}

// One case a row, in the fields' order: unlocked (sell, shop, toll 1 to 3, all); locks still
// active (sell, shop, base); spawners 0 to 2 on; the toll note; the help asked for (T, F: true, false).
// clang-format off
constexpr bool T = true, F = false;
// For example, Toll2OpenRestoresOnlyToll1 saves tolls 1 and 2 as open, yet expects only spawner 0
// on and the arrow at TollPos1. Only the saved "all" flag brings back all three spawners, and then
// with no note and no arrow request.
INSTANTIATE_TEST_SUITE_P(Restore, TutorialRestoreTest, ::testing::Values(
    RestoreCase{"NewRecord", F, F, F, F, F, F, T, T, T, F, F, F, F, {}},
    RestoreCase{"SellOpen", T, F, F, F, F, F, F, T, T, F, F, F, F, {}},
    RestoreCase{"SellAndShopOpen", T, T, F, F, F, F, F, F, T, F, F, F, F, {}},
    RestoreCase{"Toll1Open", T, T, T, F, F, F, F, F, F, T, F, F, T, {"TollPos1"}},
    RestoreCase{"Toll2OpenRestoresOnlyToll1", T, T, T, T, F, F, F, F, F, T, F, F, T, {"TollPos1"}},
    RestoreCase{"Toll3OpenRestoresOnlyToll1", T, T, T, T, T, F, F, F, F, T, F, F, T, {"TollPos1"}},
    RestoreCase{"AllTollsOpen", T, T, T, T, T, T, F, F, F, T, T, T, F, {}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST_F(TutorialTest, AFullLoadOpensTheSellZoneAndPointsAtItAfterASecond) {
  StartLevel(1);
  // The truck exists only once the level is loaded, so its load is set after StartLevel.
  Truck().isFull = true;
  Frames(1);
  EXPECT_FALSE(Active("SellLock"));
  EXPECT_TRUE(SaveManager::data->sellUnlocked);
  // The lock opens within one frame, but arrow and note wait: nothing shows after 1 + 30 frames,
  // and both are there after 32 more, 63 in all.
  Frames(kSecond / 2);
  EXPECT_TRUE(TutorialHelp().empty());
  EXPECT_FALSE(Active("SellNote"));
  Frames(kSecond / 2 + 2);
  EXPECT_EQ(TutorialHelp(), Names{"SellPos"});
  EXPECT_TRUE(Active("SellNote"));
  EXPECT_TRUE(Active("ShopLock")) << "the shop waits for its coins";
}

struct ShopCase {
  int32_t coins;
  bool opens;
};

class TutorialShopTest : public TutorialTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(TutorialShopTest, TheShopOpensAtFiftyCoins) {
  // Starts past the sell step, so the coin count alone decides whether the shop opens.
  SaveManager::data->sellUnlocked = true;
  StartLevel(1);
  Gm().CurrentCoinAmount(GetParam().coins);
  Frames(2 * kSecond);
  EXPECT_EQ(Active("ShopLock"), !GetParam().opens);
  EXPECT_EQ(SaveManager::data->shopUnlocked, GetParam().opens);
  EXPECT_EQ(Active("ShopNote"), GetParam().opens);
  EXPECT_EQ(TutorialHelp(), GetParam().opens ? Names{"ShopPos"} : Names{});
}

// 49 and 50 sit on either side of the threshold; 400 checks that a larger sum opens the shop too.
INSTANTIATE_TEST_SUITE_P(Coins, TutorialShopTest,
                         ::testing::Values(ShopCase{49, false}, ShopCase{50, true}, ShopCase{400, true}),
                         [](const auto& p) { return std::to_string(p.param.coins) + "Coins"; });

TEST_F(TutorialTest, TheArrowFollowsTheTutorialFromTheSellZoneToTheLastToll) {
  StartLevel(1);
  Truck().isFull = true;
  Frames(kSecond + 2);
  ASSERT_EQ(TutorialHelp(), Names{"SellPos"});
  Gm().CurrentCoinAmount(50);
  Frames(2);
  EXPECT_EQ(TutorialHelp(), Names{"ShopPos"}) << "the shop replaces the sell zone on the next frame";

  // The lock, the spawner and the record change inside the call, while the arrow still points at
  // the shop until frames run. The note comes later still, about a second after the call.
  Tutorial().UnlockToll_1();
  EXPECT_FALSE(Active("BaseAreaLock"));
  EXPECT_TRUE(SpawnerOn("Toll1Traffic"));
  EXPECT_TRUE(SaveManager::data->toll_1_Unlocked);
  EXPECT_EQ(TutorialHelp(), Names{"ShopPos"});
  Frames(2);
  EXPECT_EQ(TutorialHelp(), Names{"TollPos1"});
  EXPECT_FALSE(Active("TollNote"));
  Frames(kSecond);
  EXPECT_TRUE(Active("TollNote"));

  Tutorial().UnlockToll_2();
  Frames(2);
  // The exact comparison also proves that the request for the previous toll was removed.
  EXPECT_EQ(TutorialHelp(), Names{"TollPos2"});
  EXPECT_TRUE(SpawnerOn("Toll2Traffic"));
  EXPECT_FALSE(SpawnerOn("Toll3Traffic"));
  Tutorial().UnlockToll_3();
  Frames(2);
  EXPECT_EQ(TutorialHelp(), Names{"TollPos3"});
  EXPECT_TRUE(SpawnerOn("Toll3Traffic"));

  Tutorial().UnlockAllTolls();
  // No frame runs in between: the call itself withdraws the last arrow request.
  EXPECT_TRUE(TutorialHelp().empty());
  EXPECT_TRUE(SaveManager::data->allTollsUnlocked);
  for (const char* s : {"Toll1Traffic", "Toll2Traffic", "Toll3Traffic"}) EXPECT_TRUE(SpawnerOn(s)) << s;
}

TEST_F(TutorialTest, ASecondTutorialDestroysItself) {
  // Replaces the fixture's hook, building the usual tutorial first so that it is the one expected
  // to survive.
  extra = [this](Scene& s) {
    BuildTutorial(s);
    s.CreateObject("SecondTutorial").AddComponent<TutorialManager>();
  };
  StartLevel(1);
  Frames(1);
  EXPECT_EQ(&Tutorial().gameObject(), scenes().FindByName("Tutorial"));
  // Inactive objects are searched as well, so a null result means the object is gone and not just
  // switched off.
  EXPECT_EQ(scenes().FindByName("SecondTutorial", true), nullptr);
}

}  // namespace
}  // namespace pt::test
