// Pick-ups: the spawn timers, the speed and plow boosts with their count-down and extension, gold
// crates and their money offer, the pick-up's own contact, and the cracked crate effect.
#include <memory>

#include "game/services/AdsManager.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/CrackedCrate.h"
#include "game/truck/PlowFixture.h"
#include "game/truck/TruckModule.h"
#include "platform/core/Random.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/Image.h"

namespace pt::test {
namespace {

using C = CollectiblesManager;

// Adds the pick-up manager and what it depends on to the plow scene. The constructor prepares
// settings and global state; a test then calls BuildPickups to create the objects.
class PickupTest : public PlowTest {
 protected:
  // Static because its result is passed to the base class constructor, before any member of this
  // class exists.
  static StandardSystemsOptions PickupSystems() {
    StandardSystemsOptions o = TruckSystems(Systems::Services);
    o.services.accountSettingsPath = ShippedAccountSettings();
    // Without latency a requested video is ready after a few steps, so tests need not wait for
    // loading.
    o.services.ads.loadLatency = 0;
    return o;
  }
  PickupTest() : PlowTest(PickupSystems()), services(systems.services) {
    RegisterTruckComponents();
    // The instance pointers are static and outlast a test, so they are cleared before new managers
    // register. The fixed seed makes spawn places and boost choices repeatable.
    C::instance = nullptr;
    AdsManager::instance = nullptr;
    Random::Global().Seed(7);
  }
  ~PickupTest() override {
    // The engine goes first, while the templates held by this class still exist. Left to the base
    // class, it would be destroyed after them.
    engine.reset();
    AdsManager::instance = nullptr;
  }

  // A pick-up template: a trigger sphere with a Collectible of the given kind.
  std::shared_ptr<CodeTemplate> Pickup(CollectibleType type, const std::string& name) {
    // Type and name are captured by value because the template runs this function later, after the
    // parameters of Pickup are gone.
    return std::make_shared<CodeTemplate>(name, [type, name](Scene& s) {
      auto& o = s.CreateObject(name);
      auto& col = o.AddComponent<SphereCollider>();
      col.IsTrigger(true);
      o.AddComponent<Collectible>().collectibleType = type;
      return &o;
    });
  }

  // The plow scene, the ad gateway, the count-down widget, the crate panel and the manager over
  // a 20 x 20 spawn area at height 1, far from the truck. The first frame runs.
  void BuildPickups(bool videoReady = true) {
    // The failure count is set before the ad manager exists, so even its first load obeys it. A
    // million failures is more than any test can use up.
    services->Ads().Settings().failNextLoads = videoReady ? 0 : 1000000;
    BuildPlowScene();
    Scene& s = scene();
    ads = &s.CreateObject("Ads").AddComponent<AdsManager>();
    auto& area = s.CreateObject("SpawnArea");
    // The centre at 100 and a scale of 20 span 90 to 110 in x and z, the limits the spawn test
    // checks.
    area.transform().Position({100, 1, 100});
    area.transform().LocalScale({20, 1, 20});
    auto& areaRenderer = area.AddComponent<MeshRenderer>();
    widget = &s.CreateObject("CountDown");
    // The manager is handed just the widget and has to reach the fill and the number through it,
    // so this hierarchy, with its names and order, is part of the setup.
    s.CreateObject("Back", widget);
    fill = &s.CreateObject("Fill", widget).AddComponent<Image>();
    number = &s.CreateObject("Number", widget).AddComponent<Text>();
    widget->SetActive(false);
    panel = &s.CreateObject("CratePanel");
    accept = &s.CreateObject("Accept", panel).AddComponent<Text>();
    cancel = &s.CreateObject("Cancel", panel).AddComponent<Text>();
    panel->SetActive(false);
    speedTpl = Pickup(CollectibleType::speed, "SpeedBoost");
    plowTpl = Pickup(CollectibleType::plowSize, "PlowBoost");
    crateTpl = Pickup(CollectibleType::goldCrate, "GoldCrate");
    // The manager is created last and gets all its references before the first step, so its
    // start-up code finds them filled in.
    m = &s.CreateObject("Pickups").AddComponent<C>();
    m->spawnBounds = &areaRenderer;
    m->speedCollectible = speedTpl;
    m->plowCollectible = plowTpl;
    m->goldCrateCollectible = crateTpl;
    m->collectiblesCountDown = widget;
    m->goldCrateOfferPanel = panel;
    m->rewardAcceptMoneyText = accept;
    m->rewardCancelMoneyText = cancel;
    Steps(1);
    ads->InitializeRewardedAds();
    Steps(2);
    // Checks the precondition that crate tests depend on: the video's readiness matches what was
    // asked for.
    ASSERT_EQ(ads->IsRVReady(), videoReady);
  }
  // Rounding to the nearest step matters because a quotient just below a whole number would lose a
  // step if it were truncated.
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kDt))); }
  int Count(const std::string& name) {
    int n = 0;
    scenes().ForEachObject([&](GameObject& o) { n += o.Name() == name; });
    return n;
  }

  ServicesSystem* services;
  AdsManager* ads = nullptr;
  C* m = nullptr;
  GameObject* widget = nullptr;
  GameObject* panel = nullptr;
  Image* fill = nullptr;
  Text* number = nullptr;
  Text *accept = nullptr, *cancel = nullptr;
  std::shared_ptr<CodeTemplate> speedTpl, plowTpl, crateTpl;
};

// The limit of 0.5 itself belongs to the speed boost, so the plow boost gets the values strictly
// below it.
TEST(BoostChoice, AHalfOrMoreSpawnsTheSpeedBoost) {
  EXPECT_EQ(C::BoostFor(0.5f), CollectibleType::speed);
  EXPECT_EQ(C::BoostFor(1.0f), CollectibleType::speed);
  EXPECT_EQ(C::BoostFor(0.49999f), CollectibleType::plowSize);
  EXPECT_EQ(C::BoostFor(0.0f), CollectibleType::plowSize);
}

TEST_F(PickupTest, BoostsSpawnEveryIntervalInsideTheAreaAndWaitWhileOneIsOut) {
  BuildPickups();
  m->crateSpawnInterval = 1e6f;  // crates out of the way
  // The few setup steps add only hundredths of a second, so this is still short of 60 s and the
  // extra second below goes past it.
  Seconds(59.5f);
  EXPECT_FALSE(m->speedCollectibleActive || m->plowCollectibleActive);
  Seconds(1);
  ASSERT_TRUE(m->speedCollectibleActive || m->plowCollectibleActive) << "the first boost comes at 60 s";
  GameObject* boost = scenes().FindByName(m->speedCollectibleActive ? "SpeedBoost" : "PlowBoost");
  ASSERT_NE(boost, nullptr);
  const Vec3 p = boost->transform().Position();
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_TRUE(p.x >= 90 && p.x <= 110 && p.z >= 90 && p.z <= 110) << p.x << ", " << p.z;
  // While it lies in the level nothing more spawns and the timer stands still.
  Seconds(120);
  // 120 s would have been time for two more boosts. The timer at 0 shows that the waiting time is
  // not saved up for later.
  EXPECT_EQ(Count("SpeedBoost") + Count("PlowBoost"), 1);
  EXPECT_FLOAT_EQ(m->boostTimer, 0);
}

// The boost is started by a direct call, without a pick-up in the level, so the timing depends on
// the count-down alone.
TEST_F(PickupTest, SpeedBoostRunsItsCountDownThenRestoresAndTheNextComesSixtySecondsLater) {
  BuildPickups();
  m->crateSpawnInterval = 1e6f;
  int ended = 0;
  gm->OnBoosterEnd.Add([&] { ++ended; });
  m->IncreaseSpeed();
  EXPECT_FLOAT_EQ(car->MoveSpeed(), 4 * 1.4f);
  // Both the set speed and the speed in use jump to 5.6 at once, so the truck does not have to
  // accelerate into the boost.
  EXPECT_FLOAT_EQ(car->currentMoveSpeed, 4 * 1.4f);
  EXPECT_EQ(m->lastBoostCountdown, 20);
  EXPECT_TRUE(widget->ActiveSelf());
  EXPECT_EQ(number->text, "20");
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  Seconds(19.5f);
  // 0.5 s are left, and the display rounds up to 1. The fill follows the rounded second as well: 1
  // / 20 is 0.05, where the exact rest would give 0.025.
  EXPECT_EQ(number->text, "1");
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.05f);
  EXPECT_EQ(ended, 0);
  Seconds(1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(widget->ActiveSelf());
  EXPECT_FALSE(m->speedCollectibleActive);
  EXPECT_NEAR(car->MoveSpeed(), 4, 1e-5);
  // The boost timer restarts at the end: the next boost 60 s later.
  Seconds(59.5f);
  EXPECT_FALSE(m->speedCollectibleActive || m->plowCollectibleActive);
  Seconds(1);
  EXPECT_TRUE(m->speedCollectibleActive || m->plowCollectibleActive);
}

// The end of a boost divides the current speed by 1.4 and does not bring back a stored value. The
// purchase starts from the boosted 5.6, so 6.1 becomes about 4.357, which keeps part of the bought
// gain.
TEST_F(PickupTest, ASpeedLevelBoughtDuringTheBoostIsDividedAtItsEnd) {
  BuildPickups();
  m->IncreaseSpeed();
  car->MoveSpeed(car->startMoveSpeed + 0.5f);  // what a speed purchase does
  Seconds(20.5f);
  EXPECT_NEAR(car->MoveSpeed(), (4 * 1.4f + 0.5f) / 1.4f, 1e-5);
}

TEST_F(PickupTest, ExtensionsRepeatTheLastBoostFromTheCurrentValues) {
  BuildPickups();
  m->IncreasePlowSize();
  GameObject* plow = car->plow.Get();
  Seconds(1.5f);  // the bounce has settled
  EXPECT_NEAR(plow->transform().LocalScale().x, 1.5f, 1e-5);
  // 20.5 s have now passed since the start. The next call has to fall into the half second after
  // the end, while the plow is still shrinking.
  Seconds(19);  // ended at 20 s; its shrinking bounce still runs
  ASSERT_FALSE(m->plowCollectibleActive);
  ASSERT_TRUE(m->LastBoostFunction);
  m->LastBoostFunction();  // the HUD's extension after a video, mid-bounce
  Seconds(1.5f);
  EXPECT_NEAR(plow->transform().LocalScale().x, 1.5f, 1e-5) << "the old bounce must not undo the new growth";
  // 18.5 s remain of the new 20 and are rounded up, so the extension started a full count-down.
  EXPECT_EQ(number->text, "19");
  // This reaches 21.5 s after the extension: past its end and long enough for the shrinking to
  // settle.
  Seconds(20);
  EXPECT_NEAR(plow->transform().LocalScale().x, 1.0f, 1e-5);

  m->IncreaseSpeed();  // now the speed boost is the last one
  // The function now repeats the speed boost, since the latest boost replaces the earlier one.
  // Called while the first is still running, it multiplies again: 4 to 5.6 to 7.84.
  m->LastBoostFunction();
  EXPECT_NEAR(car->MoveSpeed(), 4 * 1.4f * 1.4f, 1e-4);
}

// expectedTotal includes the amount paid on pick-up, so the offer itself is worth expectedTotal
// minus firstMoney.
struct CrateCase {
  const char* name;
  int32_t firstMoney;
  bool video;  // answer with the video button, else the plain one
  int32_t expectedTotal;
  const char* acceptLabel;
  const char* cancelLabel;
};

class CrateOfferTest : public PickupTest, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(CrateOfferTest, ACratePaysAtOnceThenTheChosenOffer) {
  const CrateCase c = GetParam();
  BuildPickups();
  m->firstTimeMoney = c.firstMoney;
  const int32_t before = gm->CurrentCoinAmount();
  m->TakeGoldCrate();
  EXPECT_EQ(gm->CurrentCoinAmount(), before + c.firstMoney) << "paid on pick-up";
  EXPECT_EQ(accept->text, c.acceptLabel);
  EXPECT_EQ(cancel->text, c.cancelLabel);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(car->Enabled()) << "the truck waits for the answer";
  if (c.video) {
    m->AcceptRewardOffer();
    EXPECT_TRUE(car->Enabled());
    // The truck is released as soon as the offer is accepted, but the money arrives with the
    // video's reward, a few steps later. The plain button pays without that wait.
    Steps(3);  // the video plays and reports its reward
  } else {
    m->CancelRewardOffer();
    EXPECT_TRUE(car->Enabled());
  }
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(gm->CurrentCoinAmount(), before + c.expectedTotal);
  // The banner names just the second payment: 500 after the video and 100 for the plain button,
  // not the 600 or 200 received in all.
  EXPECT_EQ(bannerText->text, "+$" + std::to_string(c.expectedTotal - c.firstMoney));
}

// The video offer is five times the first amount and the plain one repeats it. The row with 120
// shows that labels and payments are calculated: 5 times 120 is 600, and 120 twice is 240.
INSTANTIATE_TEST_SUITE_P(
    Crates, CrateOfferTest,
    ::testing::Values(CrateCase{"PlainButton", 100, false, 200, "COLLECT\n<color=green>+$500", "or \ncollect +$100"},
                      CrateCase{"Video", 100, true, 600, "COLLECT\n<color=green>+$500", "or \ncollect +$100"},
                      CrateCase{"Labels120", 120, false, 240, "COLLECT\n<color=green>+$600", "or \ncollect +$120"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PickupTest, LaterCratesPayFromTheRangeWithTheTopExcluded) {
  BuildPickups();
  m->minMoneyAmount = 50;
  m->maxMoneyAmount = 52;
  // The first call returns the first-time amount and uses it up, although the range is already set
  // to 50 and 52. Later calls draw from the range.
  EXPECT_EQ(m->GetCrateMoney(), 100);
  bool seen50 = false, seen51 = false;
  // 200 draws make it practically certain that both values come up, while 52 must never appear.
  for (int i = 0; i < 200; ++i) {
    const int32_t v = m->GetCrateMoney();
    ASSERT_TRUE(v == 50 || v == 51) << v;
    seen50 |= v == 50;
    seen51 |= v == 51;
  }
  EXPECT_TRUE(seen50 && seen51);
}

TEST_F(PickupTest, CratesSpawnOnlyWithAVideoAndRetryTenSecondsLater) {
  BuildPickups(/*videoReady=*/false);
  m->boostSpawnInterval = 1e6f;
  Seconds(60.5f);
  EXPECT_FALSE(m->goldCrateActive);
  // The check at 60 s finds no video and sets the timer back by 10 s to 50. Half a second later it
  // reads about 50.5.
  EXPECT_NEAR(m->crateTimer, 50.5f, 0.1f) << "the check comes back 10 s later";
  services->Ads().Settings().failNextLoads = 0;
  ads->LoadRewardedAd();
  Steps(2);
  ASSERT_TRUE(ads->IsRVReady());
  // The timer goes from about 50.5 past 60, so the retry finds the video that is now loaded. A
  // timer restarted from zero would still be far from it.
  Seconds(9.5f);
  EXPECT_TRUE(m->goldCrateActive);
  EXPECT_EQ(Count("GoldCrate"), 1);
}

TEST_F(PickupTest, TheTruckTouchingAPickupUsesItUpOtherCollidersDoNot) {
  BuildPickups();
  auto fx = std::make_shared<CodeTemplate>("Burst", [](Scene& s) { return &s.CreateObject("Burst"); });
  GameObject* pickup = m->SpawnCollectible(*speedTpl);
  ASSERT_NE(pickup, nullptr);
  pickup->GetComponent<Collectible>()->consumedFX = fx;
  // The position is copied now because the pick-up is gone by the time the effect is checked.
  const Vec3 at = pickup->transform().Position();
  auto& stranger = scene().CreateObject("Stranger").AddComponent<SphereCollider>();

  // A contact with a foreign collider must change nothing: the pick-up stays and the speed is
  // still 4.
  pickup->GetComponent<Collectible>()->OnTriggerBegin(stranger);
  Steps(1);
  EXPECT_EQ(Count("SpeedBoost"), 1);
  EXPECT_FLOAT_EQ(car->MoveSpeed(), 4);

  auto& truckCol = *truck->GetComponent<BoxCollider>();
  pickup->GetComponent<Collectible>()->OnTriggerBegin(truckCol);
  // The step lets the removal of the pick-up take effect before the objects are counted.
  Steps(1);
  EXPECT_EQ(Count("SpeedBoost"), 0);
  EXPECT_FLOAT_EQ(car->MoveSpeed(), 4 * 1.4f);
  GameObject* burst = scenes().FindByName("Burst");
  ASSERT_NE(burst, nullptr);
  // The effect appears 0.7 below the pick-up, so one spawned at height 1 bursts at 0.3.
  EXPECT_NEAR(glm::distance(burst->transform().Position(), at - Vec3(0, 0.7f, 0)), 0, 1e-5);
}

TEST_F(PickupTest, CrackedCratePiecesFlyApartAndGoWithinTheirLifetimes) {
  BuildPickups();
  auto& crate = scene().CreateObject("Crate");
  crate.transform().Position({50, 1, 50});
  auto& cc = crate.AddComponent<CrackedCrate>();
  for (int i = 0; i < 4; ++i) {
    auto& piece = scene().CreateObject("Piece", &crate);
    // The index is turned into the four corners of a square: 0 is (-0.3, -0.3), 1 is (0.3, -0.3),
    // 2 is (-0.3, 0.3) and 3 is (0.3, 0.3). No piece sits at the crate's centre, so each has a
    // direction to fly in.
    piece.transform().Position(Vec3(50 + (i % 2 ? 0.3f : -0.3f), 1.2f, 50 + (i / 2 ? 0.3f : -0.3f)));
    piece.AddComponent<SphereCollider>().Radius(0.1f);
    // The list is filled before the next step runs, so the burst finds all four bodies.
    cc.rigidbodies.push_back(&piece.AddComponent<Rigidbody>());
  }
  Steps(2);
  for (auto& r : cc.rigidbodies) EXPECT_GT(glm::length(r.Get()->Velocity()), 1) << "each piece bursts away";
  // The two checks enclose the lifetimes: at about 2.94 s all pieces still exist, and at about
  // 5.14 s none is left.
  Seconds(2.9f);
  EXPECT_EQ(Count("Piece"), 4);
  Seconds(2.2f);
  EXPECT_EQ(Count("Piece"), 0);
  EXPECT_NE(scenes().FindByName("Crate"), nullptr) << "the crate itself stays";
}

}  // namespace
}  // namespace pt::test
