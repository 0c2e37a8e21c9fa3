// The upgrade shop: the saved levels re-applied to a fresh truck, the panel's labels and buttons,
// purchases (price, gains, save, toll 1, notices) and the shop visit's open and close.
#include "game/tutorial/TutorialManager.h"
#include "game/truck/PlowFixture.h"
#include "game/truck/TruckModule.h"
#include "game/truck/UpgradeManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/StorageModule.h"
#include "platform/ui/Button.h"

namespace pt::test {
namespace {

using U = UpgradeManager;

// Builds on PlowTest's truck and adds a shop with short upgrade lists whose prices are easy to
// tell apart. Levels in the save record are list indexes: -1 means nothing bought, 0 the first
// entry bought, and the label shows the index plus one.
class UpgradeTest : public PlowTest {
 protected:
  static StandardSystemsOptions UpgradeSystems() {
    StandardSystemsOptions o = TruckSystems(Systems::Storage);
    o.storage.appVersion = "test";
    return o;
  }
  UpgradeTest() : PlowTest(UpgradeSystems()) {
    RegisterTruckComponents();  // the buttons find the shop's actions through the registry
    // The instance pointers are static. A shop that finds another one registered destroys its own
    // object, so a pointer left by an earlier test must not survive into this one.
    U::instance = nullptr;
    TutorialManager::instance = nullptr;
  }

  struct Track {
    Button* button;
    Text *level, *price, *maxed;
  };
  // Makes the four widgets of one upgrade track under the panel. The maxed label starts hidden, so
  // a test that finds it active knows the shop switched it on.
  Track MakeTrack(GameObject& panel, const std::string& name) {
    Scene& s = scene();
    Track t;
    t.button = &s.CreateObject(name + "Buy", &panel).AddComponent<Button>();
    t.level = &s.CreateObject(name + "Level", &panel).AddComponent<Text>();
    t.price = &s.CreateObject(name + "Price", &panel).AddComponent<Text>();
    t.maxed = &s.CreateObject(name + "Maxed", &panel).AddComponent<Text>();
    t.maxed->gameObject().SetActive(false);
    return t;
  }

  // The plow scene, a coloured truck with four bodies (one per truck level), and the shop with
  // two speed levels, one plow level and four truck levels. The first frame runs.
  void BuildShop(int32_t coins, bool withTutorial = false) {
    SaveManager::data->coinCount = coins;
    BuildPlowScene();
    Scene& s = scene();
    for (int i = 0; i < 2; ++i) {
      auto& r = s.CreateObject("Paint" + std::to_string(i), truck).AddComponent<MeshRenderer>();
      // Red marks a renderer the shop has not touched: the truck levels use shades of blue.
      r.MaterialInstance().MainColor({1, 0, 0, 1});
      car->colorableBodies.push_back(&r);
    }
    for (int i = 0; i < 4; ++i) {
      bodies.push_back(&s.CreateObject("Body" + std::to_string(i), truck));
      bodies.back()->SetActive(i == 0);
    }
    wheel = &s.CreateObject("Wheel", truck);
    // Without this object the tutorial instance stays null, so the other tests also cover
    // purchases made with no TutorialManager around.
    if (withTutorial) {
      tutorial = &s.CreateObject("Tutorial").AddComponent<TutorialManager>();
    }
    auto& obj = s.CreateObject("Shop");
    shop = &obj.AddComponent<U>();
    panel = &s.CreateObject("Panel", &obj);
    panel->SetActive(false);
    speed = MakeTrack(*panel, "Speed");
    plowT = MakeTrack(*panel, "Plow");
    truckT = MakeTrack(*panel, "Truck");
    shop->upgradePanel = panel;
    shop->shopCam = shopCam;
    shop->speedUpgrades = {SpeedLevel(30), SpeedLevel(60)};
    shop->plowUpgrades = {PlowLevel(40)};
    // Truck level i costs 100 * (i + 1), shows body i and has blue 0.25 * (i + 1): level 1 costs
    // 200 and paints the truck with blue 0.5.
    for (int i = 0; i < 4; ++i) {
      U::TruckUpgrade t;
      t.price = 100 * (i + 1);
      t.color = Color(0, 0, 0.25f * static_cast<float>(i + 1), 1);
      t.visibleBodies = {bodies[static_cast<size_t>(i)]};
      shop->truckUpgrades.push_back(t);
    }
    shop->speedUpgradeButton = speed.button;
    shop->speedLevelText = speed.level;
    shop->speedPriceText = speed.price;
    shop->speedMaxedText = speed.maxed;
    shop->plowUpgradeButton = plowT.button;
    shop->plowLevelText = plowT.level;
    shop->plowPriceText = plowT.price;
    shop->plowMaxedText = plowT.maxed;
    shop->truckUpgradeButton = truckT.button;
    shop->truckLevelText = truckT.level;
    shop->truckPriceText = truckT.price;
    shop->truckMaxedText = truckT.maxed;
    shop->wheels = {wheel};
    // The buy buttons call the shop's actions by name, as scene data binds them.
    speed.button->onClick.push_back({&obj, "UpgradeSpeed", nullptr});
    plowT.button->onClick.push_back({&obj, "UpgradePlow", nullptr});
    truckT.button->onClick.push_back({&obj, "UpgradeTruck", nullptr});
    // The first frame applies the saved levels and fills the labels, so the lists, widgets and
    // buttons have to be wired before it runs.
    Steps(1);
  }
  // The panel as the truck's shop visit shows it; its buttons only click while it shows.
  void Open() { shop->OpenUpgrades(); }
  // Sets the price alone; the gains are the struct's defaults, which the tests see as +0.5 move
  // speed and +0.1 collection speed a level.
  static U::SpeedUpgrade SpeedLevel(int32_t price) {
    U::SpeedUpgrade u;
    u.price = price;
    return u;
  }
  static U::PlowUpgrade PlowLevel(int32_t price) {
    U::PlowUpgrade u;
    u.price = price;
    return u;
  }
  Color Paint(int i) const { return car->colorableBodies[static_cast<size_t>(i)].Get()->DrawMaterial().MainColor(); }
  // Reads the record back from storage instead of SaveManager::data, so it shows what was written,
  // not what is merely in memory.
  SaveGameData Saved() const {
    SaveRecord r;
    EXPECT_EQ(StorageSystem::Find()->SaveGames().Load(SaveManager::kRecordId, r), LoadResult::Loaded);
    return SaveGameData::FromRecord(r);
  }

  U* shop = nullptr;
  TutorialManager* tutorial = nullptr;
  GameObject* panel = nullptr;
  GameObject* wheel = nullptr;
  std::vector<GameObject*> bodies;
  Track speed{}, plowT{}, truckT{};
};

// With 35 coins the $30 speed level is within reach and the $40 plow level is not. One affordable
// track is enough to set canUpgrade.
TEST_F(UpgradeTest, AFreshGameShowsLevelZeroAndTheFirstPrices) {
  BuildShop(35);
  EXPECT_EQ(speed.level->text, "LVL 0");
  EXPECT_EQ(speed.price->text, "$30");
  EXPECT_EQ(plowT.level->text, "LVL 0");
  EXPECT_EQ(plowT.price->text, "$40");
  EXPECT_EQ(truckT.price->text, "$100");
  EXPECT_TRUE(speed.button->interactable);
  EXPECT_FALSE(plowT.button->interactable);
  EXPECT_FALSE(truckT.button->interactable);
  EXPECT_TRUE(shop->canUpgrade);
  EXPECT_TRUE(shop->canUpgradeSpeed);
  EXPECT_FALSE(shop->canUpgradePlow);
  // Nothing is applied: the truck keeps its scene colour, bodies and tuning.
  EXPECT_EQ(Paint(0), Color(1, 0, 0, 1));
  EXPECT_TRUE(bodies[0]->ActiveSelf());
  EXPECT_FLOAT_EQ(car->MoveSpeed(), 4);
  EXPECT_FLOAT_EQ(car->snowCollectionSpeed, 1);
  EXPECT_FLOAT_EQ(car->maxSnowAmount, 10);
}

// The three levels go into the record; the rest is the truck expected after the first frame.
// visibleBody 0 also stands for a truck whose bodies were left alone.
struct LoadCase {
  const char* name;
  int32_t speedLevel, plowLevel, truckLevel;
  float moveSpeed, collection, maxSnow;
  int32_t dumpCoins;
  float plowScale, truckScale;
  int visibleBody;  // the one body shown
  bool recoloured;
};

class UpgradeLoadTest : public UpgradeTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(UpgradeLoadTest, SavedLevelsAreReappliedToTheFreshTruck) {
  const LoadCase c = GetParam();
  SaveManager::data->currentSpeedLevel = c.speedLevel;
  SaveManager::data->currentPlowLevel = c.plowLevel;
  SaveManager::data->currentTruckLevel = c.truckLevel;
  BuildShop(0);
  EXPECT_FLOAT_EQ(car->MoveSpeed(), c.moveSpeed);
  EXPECT_FLOAT_EQ(car->currentMoveSpeed, c.moveSpeed);
  EXPECT_NEAR(car->snowCollectionSpeed, c.collection, 1e-5);
  EXPECT_FLOAT_EQ(car->maxSnowAmount, c.maxSnow);
  EXPECT_EQ(car->dumpCoinAmount, c.dumpCoins);
  EXPECT_NEAR(car->plow.Get()->transform().LocalScale().y, c.plowScale, 1e-5);
  EXPECT_NEAR(truck->transform().LocalScale().x, c.truckScale, 1e-5);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(bodies[static_cast<size_t>(i)]->ActiveSelf(), i == c.visibleBody) << "body " << i;
  const Color expected =
      c.recoloured ? Color(0, 0, 0.25f * static_cast<float>(c.truckLevel + 1), 1) : Color(1, 0, 0, 1);
  EXPECT_EQ(Paint(0), expected);
  EXPECT_EQ(Paint(1), expected);
}

INSTANTIATE_TEST_SUITE_P(Records, UpgradeLoadTest,
                         ::testing::Values(
                             // Speed levels add to the base one after the other; plow levels grow the blade.
                             LoadCase{"SpeedAndPlow", 1, 0, -1, 5, 1.4f, 10, 50, 1.1f, 1, 0, false},
                             // Truck level 0: its colour, the scene's bodies.
                             LoadCase{"TruckZero", -1, -1, 0, 4.5f, 1.1f, 20, 100, 1, 1.1f, 0, true},
                             // Truck level 3: level 0's body hidden, level 3's shown, 1 and 2 untouched.
                             LoadCase{"TruckThree", -1, -1, 3, 6, 1.4f, 50, 250, 1, 1.4f, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UpgradeTest, APurchaseOpensTollOneBeforePayingThenAppliesSavesAndAnnounces) {
  BuildShop(100, /*withTutorial=*/true);
  bool tollOpenWhenPaid = false;
  int notices = 0;
  // The handler runs while the coins are being taken, so it records whether toll 1 was open at
  // that moment; a check after the click could not tell the order.
  gm->OnCoinDecreased.Add([&] { tollOpenWhenPaid = SaveManager::data->toll_1_Unlocked; });
  gm->OnSpeedUpgraded.Add([&] { ++notices; });
  const Vec3 wheelScale = wheel->transform().LocalScale();
  Open();
  ASSERT_TRUE(speed.button->Click());

  EXPECT_TRUE(tollOpenWhenPaid);
  EXPECT_EQ(gm->CurrentCoinAmount(), 70);
  EXPECT_FLOAT_EQ(car->MoveSpeed(), 4.5f);
  EXPECT_FLOAT_EQ(car->snowCollectionSpeed, 1.1f);
  EXPECT_EQ(notices, 1);
  const SaveGameData saved = Saved();
  EXPECT_EQ(saved.currentSpeedLevel, 0);
  EXPECT_EQ(saved.coinCount, 70) << "level and coins are stored together";
  EXPECT_TRUE(saved.toll_1_Unlocked);
  EXPECT_EQ(speed.level->text, "LVL 1");
  EXPECT_EQ(speed.price->text, "$60");
  // 70 coins are left and the next level costs 60, so the button stays usable.
  EXPECT_TRUE(speed.button->interactable);
  Steps(10);
  EXPECT_NE(wheel->transform().LocalScale(), wheelScale) << "the wheels bounce";
  Steps(60);
  EXPECT_NEAR(glm::distance(wheel->transform().LocalScale(), wheelScale), 0, 1e-4);
}

// The plow list has one entry, so one purchase takes the record to index 0 and the track is
// complete. A further call must neither raise the index past the list nor charge: the coins stay
// at 1000 - 40 = 960.
TEST_F(UpgradeTest, TheLastLevelMaxesTheTrackAndNothingMoreIsSold) {
  BuildShop(1000);
  Open();
  ASSERT_TRUE(plowT.button->Click());
  EXPECT_EQ(plowT.level->text, "LVL 1");
  EXPECT_TRUE(plowT.maxed->gameObject().ActiveSelf());
  EXPECT_FALSE(plowT.price->gameObject().ActiveSelf());
  EXPECT_FALSE(plowT.button->interactable);
  EXPECT_FALSE(shop->canUpgradePlow);
  EXPECT_NEAR(car->plow.Get()->transform().LocalScale().x, 1.1f, 1e-5);
  // A stray call on a complete track keeps the record within the track.
  shop->UpgradePlow();
  EXPECT_EQ(SaveManager::data->currentPlowLevel, 0);
  EXPECT_EQ(gm->CurrentCoinAmount(), 960);
}

TEST_F(UpgradeTest, TruckPurchasesSwapBodiesAndRecolour) {
  BuildShop(1000);
  int notices = 0;
  gm->OnTruckUpgraded.Add([&] { ++notices; });
  Open();
  ASSERT_TRUE(truckT.button->Click());  // level 0: colour only
  EXPECT_TRUE(bodies[0]->ActiveSelf());
  EXPECT_EQ(Paint(1), Color(0, 0, 0.25f, 1));
  ASSERT_TRUE(truckT.button->Click());  // level 1
  EXPECT_FALSE(bodies[0]->ActiveSelf());
  EXPECT_TRUE(bodies[1]->ActiveSelf());
  EXPECT_EQ(Paint(0), Color(0, 0, 0.5f, 1));
  // Two levels at +10 load and +50 coins each: 10 + 20 = 30 and 50 + 100 = 150. The purchases cost
  // 100 + 200, which leaves 700.
  EXPECT_FLOAT_EQ(car->maxSnowAmount, 30);
  EXPECT_EQ(car->dumpCoinAmount, 150);
  EXPECT_EQ(gm->CurrentCoinAmount(), 700);
  EXPECT_EQ(notices, 2);
  Steps(60);  // the bounce settles on both purchases' growth, though they came in one frame
  EXPECT_NEAR(truck->transform().LocalScale().x, 1.2f, 1e-5);
}

TEST_F(UpgradeTest, CoinChangesRefreshAnOpenPanelWhileSomethingIsAffordable) {
  // 10 coins are below the cheapest price, so the buttons start out disabled. No frame runs
  // between the coin changes below and their checks: the refresh has to happen within the call
  // that sets the amount.
  BuildShop(10);
  shop->OpenUpgrades();
  EXPECT_TRUE(car->isShopping);
  ASSERT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(speed.button->interactable);
  gm->CurrentCoinAmount(45);  // speed (30) and plow (40) become affordable
  EXPECT_TRUE(shop->canUpgrade);
  EXPECT_TRUE(speed.button->interactable);
  EXPECT_TRUE(plowT.button->interactable);
  gm->CurrentCoinAmount(35);  // plow no longer, speed still: refreshed
  EXPECT_FALSE(plowT.button->interactable);
  EXPECT_TRUE(speed.button->interactable);
  gm->CurrentCoinAmount(5);  // nothing affordable: the panel keeps its last state
  EXPECT_FALSE(shop->canUpgrade);
  EXPECT_TRUE(speed.button->interactable);
}

TEST_F(UpgradeTest, LeavingTheShopLetsTheTruckDriveAndTheZoneWaitsUntilTheTruckHasLeftIt) {
  BuildShop(0);
  BoxCollider& zone = AddZone("Upgrades", {0, 0.5f, 0});
  car->upgradeManager = shop;
  Steps(2);
  ASSERT_TRUE(car->isShopping);
  Steps(60);  // camera at 0.2 s, shop at 1 s
  EXPECT_TRUE(shopCam->ActiveSelf());
  EXPECT_TRUE(panel->ActiveSelf());
  shop->ExitUpgrades();
  EXPECT_FALSE(car->isShopping);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(shopCam->ActiveSelf());
  EXPECT_FLOAT_EQ(car->lastZoneTime, Now());
  EXPECT_FALSE(car->ZoneCanStart(zone));
  Steps(100);
  EXPECT_FALSE(car->isShopping) << "still inside, but the same zone waits 3 s";
  Steps(200);
  EXPECT_FALSE(car->isShopping) << "closed with the truck inside: it stays shut while the truck stays";
  car->OnTriggerEnd(zone);  // the truck drives out of the zone
  EXPECT_TRUE(car->ZoneCanStart(zone));
  Steps(2);  // and is back in it (the physics reports it staying)
  EXPECT_TRUE(car->isShopping) << "back in the zone after leaving it, the shop opens again";
}

TEST_F(UpgradeTest, BeforeAllTollsOnlyTheBaseRateIsDoubled) {
  SaveManager::data->allTollsUnlocked = false;
  SaveManager::data->currentPlowLevel = 0;
  BuildShop(0);
  // The result is 2.2; doubling the gain as well would give (1 + 0.2) * 2 = 2.4.
  EXPECT_NEAR(car->snowCollectionSpeed, 1 * 2 + 0.2f, 1e-5) << "the bought gain is added after the doubling";
}

// The first shop registered itself during BuildShop, so the newcomer gives way: its whole object
// goes, and the instance still points at the first.
TEST_F(UpgradeTest, ASecondShopDestroysItsOwnObject) {
  BuildShop(0);
  auto& second = scene().CreateObject("Shop2");
  second.AddComponent<U>();
  Steps(1);
  EXPECT_EQ(U::instance.Get(), shop);
  EXPECT_EQ(scenes().FindByName("Shop2"), nullptr);
}

}  // namespace
}  // namespace pt::test
