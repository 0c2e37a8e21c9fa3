// The UI demo scene of the README's screenshot (tests/fixtures/ui): the engine's widgets with the
// HUD's icons, which the HUD defines.
#include <gtest/gtest.h>

#include "game/ui/HudModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

using HudDemoCanvasTest = test::EngineTest;

TEST_F(HudDemoCanvasTest, TheDemoSceneLoadsAndDrawsWithTheHudsIcons) {
  RegisterUiComponents();
  RegisterRenderComponents();  // its camera and ground
  RegisterHudComponents();     // the "Truck", "Car", "Dog" and "Plane" sprites
  UiSystem& ui = InstallUi(*engine);
  ui.ScreenSize({540, 960});
  AssetDatabase db(PT_SOURCE_DIR "/tests/fixtures/ui/assets");
  std::string err;
  ASSERT_TRUE(db.LoadScene(scene(), "boot", err)) << err;
  Frames(1);
  auto* gauge = scenes().FindByName("LoadGauge")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(gauge->NormalizedValue(), 0.65f);
  UiDrawList list;
  ui.BuildDrawList(list);
  EXPECT_GT(list.QuadCount(), 40u);
}

}  // namespace
}  // namespace pt
