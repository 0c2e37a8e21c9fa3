// Supply drops: boxes thrown from the loading position to the controller, then the payment.
#include <algorithm>
#include <memory>
#include <vector>

#include "game/rescue/SupplyController.h"
#include "platform/scene/ObjectTemplate.h"
#include "game/rescue/RescueFixture.h"

namespace pt::test {
namespace {

// Remembers where each box was when it went away (landed).
struct LandingLog {
  std::vector<Vec3> landed;
};

class LandingProbe : public Component {
 public:
  LandingLog* log = nullptr;
  void OnDestroy() override {
    if (log) log->landed.push_back(transform().Position());
  }
};

class SupplyTest : public RescueTest {
 protected:
  // Boxes still in the scene log into `landings` as the engine shuts down: it goes first.
  ~SupplyTest() override { engine.reset(); }
  // A loading point at `loading` and a controller at `drop` with these fields.
  bool LoadDrop(Vec3 loading, Vec3 drop, const std::string& fields) {
    return Load(R"(, {"name": "Van", "template": "supply_van", "position": )" + V(loading - Vec3(0, 1.6f, -1.8f)) +
                R"(}, {"name": "Drop", "position": )" + V(drop) +
                R"(, "components": [{"type": "SupplyController", "fields": )" + fields + "}]}");
  }
  SupplyController* Drop() {
    GameObject* d = Find("Drop");
    return d ? d->GetComponent<SupplyController>() : nullptr;
  }
  // Swaps the box for one that logs its landing (before the controller's first frame).
  void ProbeBoxes() {
    probeTpl = std::make_shared<CodeTemplate>("probe_box", [this](Scene& s) {
      auto& o = s.CreateObject("SupplyBox");
      o.AddComponent<LandingProbe>().log = &landings;
      return &o;
    });
    Drop()->supplyPrefab = probeTpl;
  }
  LandingLog landings;
  std::shared_ptr<CodeTemplate> probeTpl;
};

struct CountCase {
  const char* name;
  int32_t spawnCount;
};

class SupplyCountTest : public SupplyTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SupplyCountTest, NoBoxesMeansTheDeliveryPaysOnTheFirstFrame) {
  SaveManager::data->coinCount = 5;
  ASSERT_TRUE(
      LoadDrop({0, 2, 0}, {10, 0, 0},
               R"({"supplyPrefab": "supply_box", "spawnCount": )" + std::to_string(GetParam().spawnCount) + "}"))
      << scenes().LastError();
  Steps(1);
  EXPECT_EQ(Coins(), 155);
  EXPECT_EQ(Gm().suppliesDelivered, 1);
  EXPECT_EQ(Record().supplyDelivered, 1);
  EXPECT_EQ(BannerTitle(), "Supplies  +1");
  EXPECT_EQ(CountNamed("SupplyBox"), 0u);
  EXPECT_EQ(Find("Drop"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Counts, SupplyCountTest, ::testing::Values(CountCase{"Zero", 0}, CountCase{"Negative", -3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SupplyTest, TenBoxesOneAfterAnotherThenThePaymentWhileTheLastIsInTheAir) {
  ASSERT_TRUE(LoadDrop({0, 2, 0}, {10, 0, 0}, R"({"supplyPrefab": "supply_box"})")) << scenes().LastError();
  size_t most = 0;
  int frames = 0;
  // Frames of 1/60 s, as the game runs.
  while (Gm().suppliesDelivered == 0 && frames < 200) {
    size_t before = CountNamed("SupplyBox");
    Frames(1);
    ++frames;
    size_t now = CountNamed("SupplyBox");
    EXPECT_LE(now, before + 1) << "one box a throw";
    most = std::max(most, now);
  }
  EXPECT_EQ(most, 10u) << "all ten thrown before the payment, none landed yet";
  // Ten waits of 0.1 s: about one second after the first throw, each wait ending on a frame.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 63);
  EXPECT_EQ(Find("Drop"), nullptr);
  EXPECT_EQ(BannerTitle(), "Supplies  +1");
  EXPECT_GT(CountNamed("SupplyBox"), 0u) << "the last boxes are still flying";
  Steps(60);
  EXPECT_EQ(CountNamed("SupplyBox"), 0u) << "every box is removed when it lands";
  EXPECT_EQ(Gm().suppliesDelivered, 1);
}

TEST_F(SupplyTest, BoxesStartAtTheLoadingPointWithoutRandomnessAndLandAtTheController) {
  Vec3 loading{0, 5, 0}, drop{8, 0, 3};
  ASSERT_TRUE(LoadDrop(loading, drop, R"({"spawnPosRandomness": 0, "spawnCount": 3})")) << scenes().LastError();
  ProbeBoxes();
  engine->clock().TimeScale(0);  // frozen: the first box stays where it was thrown from
  Steps(1);
  GameObject* box = Find("SupplyBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(glm::length(box->transform().Position() - loading), 0, 1e-5f);
  engine->clock().TimeScale(1);
  Steps(100);
  ASSERT_EQ(landings.landed.size(), 3u);
  for (const Vec3& p : landings.landed) EXPECT_NEAR(glm::length(p - drop), 0, 1e-4f);
}

TEST_F(SupplyTest, BoxStartsSpreadWithinTheRandomness) {
  ASSERT_TRUE(LoadDrop({0, 2, 0}, {10, 0, 0}, R"({"spawnPosRandomness": 0.5, "spawnCount": 1})"))
      << scenes().LastError();
  ProbeBoxes();
  engine->clock().TimeScale(0);
  Steps(1);
  Vec3 p = Obj("SupplyBox").transform().Position();
  EXPECT_LE(std::abs(p.x), 0.5f);
  EXPECT_LE(std::abs(p.z), 0.5f);
  EXPECT_FLOAT_EQ(p.y, 2);
}

TEST_F(SupplyTest, DestroyingTheControllerStopsTheThrowsAndThePayment) {
  ASSERT_TRUE(LoadDrop({0, 2, 0}, {10, 0, 0}, "{}")) << scenes().LastError();
  ProbeBoxes();
  Steps(20);  // 0.4 s: some boxes thrown
  size_t thrown = CountNamed("SupplyBox");
  ASSERT_GT(thrown, 0u);
  scenes().Destroy(Obj("Drop"));
  Steps(150);
  EXPECT_EQ(landings.landed.size(), thrown) << "no throw after the controller went; the thrown ones land";
  EXPECT_EQ(Gm().suppliesDelivered, 0);
  EXPECT_EQ(Record().supplyDelivered, 0);
}

}  // namespace
}  // namespace pt::test
