// The guidance arrow's body hides while the truck is parked for a sale or in the shop (the close
// sale and shop cameras would look straight into it) and shows again once it drives.
#include "game/truck/HideWhileParked.h"
#include "platform/render/MeshRenderer.h"
#include "game/truck/TruckFixture.h"

namespace pt::test {
namespace {

class HideWhileParkedTest : public TruckTest {
 protected:
  HideWhileParkedTest() : TruckTest(TruckSystems(Systems::Render)) {}
};

TEST_F(HideWhileParkedTest, TheArrowHidesWhileTheTruckSellsOrShops) {
  Build();
  auto& arrow = scene().CreateObject("Arrow");
  auto& head = scene().CreateObject("Head", &arrow).AddComponent<MeshRenderer>();
  arrow.AddComponent<HideWhileParked>().truck = truck;
  Steps(2);
  EXPECT_TRUE(head.Enabled());
  struct Case {
    bool shopping, dumping, shows;
  } cases[] = {{true, false, false}, {false, false, true}, {false, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    car->isShopping = c.shopping;
    car->isDumping = c.dumping;
    Steps(1);
    EXPECT_EQ(head.Enabled(), c.shows) << "shopping " << c.shopping << ", selling " << c.dumping;
  }
}

}  // namespace
}  // namespace pt::test
