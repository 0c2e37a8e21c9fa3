#include <gtest/gtest.h>

#include <fstream>

#include "game/flow/SaveManager.h"
#include "game/services/BootFixture.h"
#include "platform/storage/RecordCodec.h"

namespace pt::test {
namespace {

using SaveManagerTest = BootTest;

SaveGameData Played() {
  SaveGameData d;
  d.coinCount = 1234;
  d.currentSpeedLevel = 2;
  d.currentLevel = 6;
  d.petsRescued = 9;
  d.shopUnlocked = true;
  d.allTollsUnlocked = true;
  return d;
}

TEST_F(SaveManagerTest, FirstLaunchClearsPreferencesSetsTheMarkerAndStartsFresh) {
  Prefs().SetInt("leftover", 5);
  Launch();
  EXPECT_EQ(*SaveManager::data, SaveGameData{});
  EXPECT_EQ(SaveManager::data->coinCount, 0);
  EXPECT_EQ(SaveManager::data->currentTruckLevel, -1);
  EXPECT_EQ(SaveManager::data->currentLevel, 1);
  auto prefs = Prefs();
  EXPECT_EQ(prefs.GetInt("Test_1.0"), 1);
  EXPECT_FALSE(prefs.HasKey("leftover"));
  EXPECT_FALSE(DataFileExists());
}

TEST_F(SaveManagerTest, SameVersionLoadsTheRecordAndLeavesPreferencesAlone) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  Prefs().SetInt("volume", 7);
  Launch();
  EXPECT_EQ(*SaveManager::data, Played());
  EXPECT_EQ(Prefs().GetInt("volume"), 7);
}

TEST_F(SaveManagerTest, NewVersionDeletesTheRecordAndEveryPreference) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  Prefs().SetInt("volume", 7);
  version = "1.1";
  Launch();
  EXPECT_EQ(*SaveManager::data, SaveGameData{});
  EXPECT_FALSE(DataFileExists());
  auto prefs = Prefs();
  EXPECT_TRUE(prefs.HasKey("Test_1.1"));
  EXPECT_FALSE(prefs.HasKey("Test_1.0"));
  EXPECT_FALSE(prefs.HasKey("volume"));
}

TEST_F(SaveManagerTest, DeleteFlagWipesOnEveryStartAndTheMarkerIsSetAgain) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  deleteFlag = true;
  for (int start = 0; start < 2; ++start) {
    Prefs().SetInt("volume", 7);
    Launch();
    EXPECT_EQ(*SaveManager::data, SaveGameData{}) << "start " << start;
    EXPECT_FALSE(DataFileExists());
    EXPECT_TRUE(Prefs().HasKey("Test_1.0"));
    EXPECT_FALSE(Prefs().HasKey("volume"));
    SaveManager::data->coinCount = 50;
    SaveManager::SaveGameData();
  }
}

TEST_F(SaveManagerTest, FocusLossSavesAndFocusReturnDoesNothing) {
  Launch();
  Frames(3);
  SaveManager::data->coinCount = 120;
  EXPECT_FALSE(DataFileExists());
  engine->SetFocus(false);
  EXPECT_TRUE(DataFileExists());
  std::filesystem::remove(dir / "Data");
  engine->SetFocus(true);
  EXPECT_FALSE(DataFileExists()) << "regaining focus writes nothing";
  engine->SetFocus(false);
  Launch();
  EXPECT_EQ(SaveManager::data->coinCount, 120);
}

TEST_F(SaveManagerTest, StartUpNeverWritesTheRecord) {
  Launch();
  SaveManager::data->coinCount = 99;
  Frames(120);  // boot, then the level scene
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 1);
  EXPECT_FALSE(DataFileExists());
  Launch();
  EXPECT_FALSE(DataFileExists());
  EXPECT_EQ(SaveManager::data->coinCount, 0);
}

TEST_F(SaveManagerTest, UnreadableRecordStartsFreshAndIsKeptAside) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  std::ifstream in(dir / "Data", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  in.close();
  bytes.resize(bytes.size() / 2);
  std::ofstream(dir / "Data", std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  warnings = 0;
  Launch();
  EXPECT_EQ(*SaveManager::data, SaveGameData{});
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "Data.bad"));
  EXPECT_FALSE(DataFileExists());
}

TEST_F(SaveManagerTest, DamagedPreferencesDoNotCostTheProgress) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  std::ofstream(dir / "Preferences", std::ios::binary | std::ios::trunc) << "PTPF garbage";
  warnings = 0;
  Launch();
  EXPECT_EQ(*SaveManager::data, Played());
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "Preferences.bad"));
  EXPECT_TRUE(Prefs().HasKey("Test_1.0")) << "the marker is set again";
}

TEST_F(SaveManagerTest, RecordIsStoredFieldByFieldInDeclarationOrder) {
  SaveRecord r = Played().ToRecord();
  const char* order[] = {"coinCount", "currentSpeedLevel", "currentPlowLevel", "currentTruckLevel", "currentLevel",
                         "carsUnblocked", "carsExited", "petsRescued", "passengersRescued", "supplyDelivered",
                         "planesLanded", "planesDeparted", "sellUnlocked", "shopUnlocked", "toll_1_Unlocked",
                         "toll_2_Unlocked", "toll_3_Unlocked", "allTollsUnlocked"};
  ASSERT_EQ(r.Size(), 18u);
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(r.Fields()[i].name, order[i]);
  EXPECT_EQ(r.Fields()[12].Type(), FieldType::Bool);
  EXPECT_EQ(SaveGameData::FromRecord(r), Played());
  // Missing or differently typed fields keep their defaults.
  SaveRecord partial;
  partial.SetInt("coinCount", 5);
  partial.SetBool("currentLevel", true);
  SaveGameData d = SaveGameData::FromRecord(partial);
  EXPECT_EQ(d.coinCount, 5);
  EXPECT_EQ(d.currentLevel, 1);
  EXPECT_EQ(d.currentPlowLevel, -1);
}

TEST_F(SaveManagerTest, TestingCanvasFollowsTheSettingAfterEachSceneLoad) {
  for (bool show : {false, true}) {
    showTestingUI = show;
    Launch();
    GameObject* canvas = engine->scenes().FindByName("TestingCanvas", true);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->ActiveSelf(), show) << "after the boot scene";
    canvas->SetActive(!show);
    Frames(2);  // the level scene loads
    ASSERT_EQ(engine->scenes().ActiveBuildIndex(), 1);
    canvas = engine->scenes().FindByName("TestingCanvas", true);
    ASSERT_TRUE(canvas) << "kept with the services object";
    EXPECT_EQ(canvas->ActiveSelf(), show) << "after the level scene";
  }
}

}  // namespace
}  // namespace pt::test
