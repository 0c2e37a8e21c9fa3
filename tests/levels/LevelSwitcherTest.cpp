// The testers' level switcher on a shipped level: it finds the level's fade canvas, darkens the
// screen to black first and loads the next level only then.
#include "game/flow/LevelDebugCanvas.h"
#include "levels/LevelSceneFixture.h"
#include "platform/ui/Image.h"

namespace pt::test {
namespace {

TEST_F(LevelSceneTest, TheSwitcherFadesTheLevelOutBeforeItLoadsTheNext) {
  LevelDebugCanvas::ResetForTests();
  StartLevel(2);
  GameObject* canvas = scenes().FindByName("Screen Fade Canvas", true);
  ASSERT_NE(canvas, nullptr) << "the switcher looks for the fade canvas by this name";
  Image* fade = canvas->GetComponentInChildren<Image>(true);
  ASSERT_NE(fade, nullptr);
  Steps(25);  // half into the level's own fade-in from black, which gives way
  auto& sw = scene().CreateObject("Switcher").AddComponent<LevelDebugCanvas>();
  sw.NextLevel();
  Steps(38);  // half the 1.5 s fade
  EXPECT_EQ(scenes().ActiveBuildIndex(), 2) << "loaded before the screen went dark";
  EXPECT_TRUE(fade->gameObject().ActiveInHierarchy());
  EXPECT_GT(fade->color.a, 0.2f);
  EXPECT_LT(fade->color.a, 0.9f);
  EXPECT_TRUE(StepUntil([&] { return scenes().ActiveBuildIndex() == 3; }, 1.5f));
  LevelDebugCanvas::ResetForTests();
}

}  // namespace
}  // namespace pt::test
