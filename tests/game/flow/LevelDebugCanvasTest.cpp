/*
 * Drives the level switcher through its cycle arithmetic, a level change and a money grant. The
 * fixture's extra hook puts a switcher and a fade image into each level that is built, so a level
 * change brings a second switcher into play. The switcher keeps static state across scene loads,
 * hence the reset both before and after each test.
 */
#include "game/flow/LevelDebugCanvas.h"
#include "game/flow/LevelFixture.h"

namespace pt::test {
namespace {

class LevelDebugCanvasTest : public LevelTest {
 protected:
  LevelDebugCanvasTest() {
    LevelDebugCanvas::ResetForTests();
    // Must be set before StartLevel, because BuildLevel calls it while the scene is being built.
    extra = [](Scene& s) {
      auto& canvas = s.CreateObject("Debug Canvas");
      canvas.AddComponent<LevelDebugCanvas>().levelName = &s.CreateObject("Name", &canvas).AddComponent<Text>();
      auto& fadeCanvas = s.CreateObject("Screen Fade Canvas");
      s.CreateObject("Black", &fadeCanvas).AddComponent<Image>().gameObject().SetActive(false);
    };
  }
  ~LevelDebugCanvasTest() override { LevelDebugCanvas::ResetForTests(); }
  LevelDebugCanvas& Switcher() { return *scenes().FindObjectOfType<LevelDebugCanvas>(true); }
};

TEST_F(LevelDebugCanvasTest, LevelCycleWrapsBothWays) {
  // The cycle is not symmetric: forward from 8 skips level 1 and lands on 2, while backward passes
  // 2, 1 and then 8.
  struct Case {
    int32_t level, next, previous;
  } cases[] = {{8, 2, 7}, {1, 2, 8}, {2, 3, 1}, {5, 6, 4}};
  for (auto& c : cases) {
    EXPECT_EQ(LevelDebugCanvas::Next(c.level), c.next) << c.level;
    EXPECT_EQ(LevelDebugCanvas::Previous(c.level), c.previous) << c.level;
  }
}

TEST_F(LevelDebugCanvasTest, ChangingLevelFinishesTheTutorialSavesFadesAndLoads) {
  StartLevel(8);
  EXPECT_EQ(Switcher().levelName->text, "level_8");
  Switcher().NextLevel();
  auto& d = *SaveManager::data;
  EXPECT_EQ(d.currentLevel, 2);
  EXPECT_TRUE(d.sellUnlocked && d.shopUnlocked && d.toll_1_Unlocked && d.toll_2_Unlocked && d.toll_3_Unlocked &&
              d.allTollsUnlocked);
  EXPECT_TRUE(RecordSaved());
  Frames(92);  // 1.5 s fade, then the load at the end of that frame
  // 1.5 s is 90 frames, so 92 leaves two to spare for the load.
  EXPECT_EQ(scenes().ActiveBuildIndex(), 2);
  // The switcher survived; the new scene's own switcher destroyed itself.
  EXPECT_EQ(scenes().FindObjectsOfType<LevelDebugCanvas>(true).size(), 1u);
  EXPECT_EQ(Switcher().levelName->text, "level_2");
  Switcher().PreviousLevel();
  // The record changes as soon as the button is pressed; no frame has run since the call.
  EXPECT_EQ(d.currentLevel, 1);
}

TEST_F(LevelDebugCanvasTest, GetMoneyGoesThroughTheGameManager) {
  StartLevel(3);
  int increases = 0;
  Gm().OnCoinIncreased.Add([&] { ++increases; });
  Switcher().GetMoney(500);
  EXPECT_EQ(SaveManager::data->coinCount, 500);
  EXPECT_EQ(Gm().currentLevelMoney, 500);
  EXPECT_EQ(increases, 1);
}

}  // namespace
}  // namespace pt::test
