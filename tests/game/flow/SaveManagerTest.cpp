/*
 * Checks what a player keeps from one start of the game to the next. Progress lives in the file
 * "Data" and preferences in "Preferences", where a key such as "Test_1.0" marks the version that
 * last started. A test launches, changes SaveManager::data or the files, and launches again over
 * the same folder, which replaces the data in memory with what the start-up decides to load.
 * Changes therefore have to be saved, by SaveGameData or by losing focus, before the next launch
 * if they are meant to last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game/flow/SaveManager.h"
#include "game/services/BootFixture.h"
#include "platform/storage/RecordCodec.h"

namespace pt::test {
namespace {

using SaveManagerTest = BootTest;

// A record well into the game: every number apart from its default and from every other one,
// every unlock set.
SaveGameData Played() {
  // A new field needs a value here that differs from its default and, for a number, from the other
  // numbers. Zero is fine for the plow level because its default is -1.
  SaveGameData d;
  d.coinCount = 1234;
  d.currentSpeedLevel = 2;
  d.currentPlowLevel = 0;
  d.currentTruckLevel = 1;
  d.currentLevel = 6;
  d.carsUnblocked = 17;
  d.carsExited = 15;
  d.petsRescued = 9;
  d.passengersRescued = 7;
  d.supplyDelivered = 4;
  d.planesLanded = 3;
  d.planesDeparted = 5;
  d.sellUnlocked = d.shopUnlocked = d.toll_1_Unlocked = d.toll_2_Unlocked = d.toll_3_Unlocked = d.allTollsUnlocked =
      true;
  return d;
}

// Played() with only unlock k of the six set, so that each unlock is told apart from the others.
SaveGameData PlayedWithOneUnlock(int k) {
  SaveGameData d = Played();
  bool* flags[] = {&d.sellUnlocked,    &d.shopUnlocked,    &d.toll_1_Unlocked,
                   &d.toll_2_Unlocked, &d.toll_3_Unlocked, &d.allTollsUnlocked};
  // This also clears the flags Played() had set: k = 2 leaves toll_1_Unlocked as the only one
  // true.
  for (int i = 0; i < 6; ++i) *flags[i] = i == k;
  return d;
}

TEST_F(SaveManagerTest, FirstLaunchClearsPreferencesSetsTheMarkerAndStartsFresh) {
  // Written before any launch, so the preferences exist but hold no version marker.
  Prefs().SetInt("leftover", 5);
  Launch();
  EXPECT_EQ(*SaveManager::data, SaveGameData{});
  EXPECT_EQ(SaveManager::data->coinCount, 0);
  EXPECT_EQ(SaveManager::data->currentTruckLevel, -1);
  EXPECT_EQ(SaveManager::data->currentLevel, 1);
  auto prefs = Prefs();
  EXPECT_EQ(prefs.GetInt("Test_1.0"), 1);
  EXPECT_FALSE(prefs.HasKey("leftover"));
  // A fresh start writes the marker but no record; that waits for the first save.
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
  // With all six unlocks true, two flags stored in each other's place would look the same; one at
  // a time, a swap shows.
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("unlock " + std::to_string(k));
    *SaveManager::data = PlayedWithOneUnlock(k);
    SaveManager::SaveGameData();
    Launch();
    EXPECT_EQ(*SaveManager::data, PlayedWithOneUnlock(k));
  }
}

TEST_F(SaveManagerTest, NewVersionDeletesTheRecordAndEveryPreference) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  Prefs().SetInt("volume", 7);
  // The marker looked for is now "Test_1.1". The preferences can be read but hold just the marker
  // of 1.0, and that makes this start wipe both files.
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
  // Set after a record has been saved, so that the first of the two starts has something to wipe.
  deleteFlag = true;
  for (int start = 0; start < 2; ++start) {
    Prefs().SetInt("volume", 7);
    Launch();
    EXPECT_EQ(*SaveManager::data, SaveGameData{}) << "start " << start;
    EXPECT_FALSE(DataFileExists());
    EXPECT_TRUE(Prefs().HasKey("Test_1.0"));
    EXPECT_FALSE(Prefs().HasKey("volume"));
    // Leaves a record behind again, so the second start has to delete one even though the marker
    // is already present.
    SaveManager::data->coinCount = 50;
    SaveManager::SaveGameData();
  }
}

TEST_F(SaveManagerTest, FocusLossSavesAndFocusReturnDoesNothing) {
  Launch();
  Frames(3);
  SaveManager::data->coinCount = 120;
  EXPECT_FALSE(DataFileExists());
  // The save happens within the call, with no frame run in between.
  engine->SetFocus(false);
  EXPECT_TRUE(DataFileExists());
  // Removed so that a write on regaining focus would show as a new file.
  std::filesystem::remove(dir / "Data");
  engine->SetFocus(true);
  EXPECT_FALSE(DataFileExists()) << "regaining focus writes nothing";
  // Saves once more, since the launch below can get the 120 only from disk.
  engine->SetFocus(false);
  Launch();
  EXPECT_EQ(SaveManager::data->coinCount, 120);
}

TEST_F(SaveManagerTest, StartUpNeverWritesTheRecord) {
  Launch();
  // Changed in memory and never saved, so a record appearing later could come only from the
  // start-up or the scene change.
  SaveManager::data->coinCount = 99;
  Frames(120);  // boot, then the level scene
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 1);
  EXPECT_FALSE(DataFileExists());
  Launch();
  EXPECT_FALSE(DataFileExists());
  // The unsaved 99 is lost with the first run; ending it does not save either.
  EXPECT_EQ(SaveManager::data->coinCount, 0);
}

TEST_F(SaveManagerTest, UnreadableRecordStartsFreshAndIsKeptAside) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  std::ifstream in(dir / "Data", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  in.close();
  // Half of the bytes makes a file that exists but cannot be decoded as a whole record.
  bytes.resize(bytes.size() / 2);
  std::ofstream(dir / "Data", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Reset here so that the count of 1 covers this launch alone.
  warnings = 0;
  Launch();
  EXPECT_EQ(*SaveManager::data, SaveGameData{});
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "Data.bad"));
  // The damaged file was moved to "Data.bad" rather than copied, and no fresh record takes its
  // place.
  EXPECT_FALSE(DataFileExists());
}

TEST_F(SaveManagerTest, DamagedPreferencesDoNotCostTheProgress) {
  Launch();
  *SaveManager::data = Played();
  SaveManager::SaveGameData();
  // The version marker is lost along with the rest of this file, yet that must not be taken for a
  // first launch or a new version, which would delete the record.
  std::ofstream(dir / "Preferences", std::ios::binary | std::ios::trunc) << "PTPF garbage";
  warnings = 0;
  Launch();
  EXPECT_EQ(*SaveManager::data, Played());
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "Preferences.bad"));
  EXPECT_TRUE(Prefs().HasKey("Test_1.0")) << "the marker is set again";
}

// The record is never deleted because of what happened to the preference file, in any order of
// events, on the start that sees it or any later one. A full disk while the damaged file is moved
// aside leaves no marker (the new file cannot be written); a kill mid-write leaves a temporary
// and no marker: both are made here as the state they leave behind.
TEST_F(SaveManagerTest, TheRecordSurvivesEveryOrderOfDamageFullDiskKillAndRestart) {
  // The first three change the files between runs; Start launches the game and checks the result.
  enum Event { Damage, FullDisk, Kill, Start };
  struct Case {
    const char* what;
    std::vector<Event> events;
  } cases[] = {
      {"damage, restart", {Damage, Start, Start}},
      {"damage, full disk, restart", {Damage, Start, FullDisk, Start, Start}},
      {"full disk at the first marker", {FullDisk, Start, Start}},
      {"damage, kill mid-write, restart", {Damage, Start, Kill, Start, Start}},
      {"full disk, then damage", {FullDisk, Start, Damage, Start, Start}},
      {"damage twice", {Damage, Start, Damage, Start, FullDisk, Start}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins in an empty folder, so kept files from an earlier case cannot satisfy the
    // checks and the numbering starts over.
    std::filesystem::remove_all(dir);
    Launch();
    *SaveManager::data = Played();
    SaveManager::SaveGameData();
    int damaged = 0;
    for (Event e : c.events) {
      const auto prefs = dir / "Preferences";
      if (e == Damage) {
        std::ofstream(prefs, std::ios::binary | std::ios::trunc) << "PTPF garbage";
        // Counts the kept files to expect. The first has no number, so two damages leave
        // "Preferences.bad" and "Preferences.bad2".
        ++damaged;
      } else if (e == FullDisk) {
        // No preferences file at all is a different state from a readable one without the current
        // marker: here the record has to stay, while in the new-version test it goes.
        std::filesystem::remove(prefs);
      } else if (e == Kill) {
        std::filesystem::remove(prefs);
        std::ofstream(dir / "Preferences.tmp-Ab12Cd", std::ios::binary) << "PTPF";
      } else {
        Launch();
        // Checked at every start, not just the last, because a wipe at one start would be carried
        // into the later ones.
        EXPECT_EQ(*SaveManager::data, Played());
        EXPECT_TRUE(DataFileExists());
        // Every damaged file stays kept aside, one name each.
        for (int k = 1; k <= damaged; ++k)
          EXPECT_TRUE(std::filesystem::exists(dir / ("Preferences.bad" + (k == 1 ? std::string() : std::to_string(k)))))
              << k;
      }
    }
  }
}

TEST_F(SaveManagerTest, RecordIsStoredFieldByFieldInDeclarationOrder) {
  SaveRecord r = Played().ToRecord();
  const char* order[] = {"coinCount",         "currentSpeedLevel", "currentPlowLevel", "currentTruckLevel",
                         "currentLevel",      "carsUnblocked",     "carsExited",       "petsRescued",
                         "passengersRescued", "supplyDelivered",   "planesLanded",     "planesDeparted",
                         "sellUnlocked",      "shopUnlocked",      "toll_1_Unlocked",  "toll_2_Unlocked",
                         "toll_3_Unlocked",   "allTollsUnlocked"};
  // Twelve numbers followed by six unlocks, so index 12 is the first Bool. A new field changes
  // this count, the list above and the loops below.
  ASSERT_EQ(r.Size(), 18u);
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(r.Fields()[i].name, order[i]);
  EXPECT_EQ(r.Fields()[12].Type(), FieldType::Bool);
  // The fixture itself: every field of Played() is apart from its default, every number apart
  // from the others, so a field lost or read into the wrong place shows.
  const SaveRecord fresh = SaveGameData{}.ToRecord();
  std::set<int32_t> numbers;
  for (size_t i = 0; i < 18; ++i) {
    EXPECT_NE(r.Fields()[i].value, fresh.Fields()[i].value) << r.Fields()[i].name;
    if (r.Fields()[i].Type() == FieldType::Int32) {
      // insert reports false in second when the number is already in the set, which fails the
      // check for a repeated value.
      EXPECT_TRUE(numbers.insert(r.GetInt(r.Fields()[i].name)).second) << r.Fields()[i].name;
    }
  }
  // The full record goes there and back first; the single unlocks then catch flags that are
  // swapped on the way.
  EXPECT_EQ(SaveGameData::FromRecord(r), Played());
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(SaveGameData::FromRecord(PlayedWithOneUnlock(k).ToRecord()), PlayedWithOneUnlock(k)) << k;
  // Missing or differently typed fields keep their defaults.
  SaveRecord partial;
  partial.SetInt("coinCount", 5);
  partial.SetBool("currentLevel", true);
  SaveGameData d = SaveGameData::FromRecord(partial);
  EXPECT_EQ(d.coinCount, 5);
  EXPECT_EQ(d.currentLevel, 1);
  // Absent from the partial record, so it stays at -1 instead of falling to 0.
  EXPECT_EQ(d.currentPlowLevel, -1);
}

TEST_F(SaveManagerTest, TestingCanvasFollowsTheSettingAfterEachSceneLoad) {
  for (bool show : {false, true}) {
    showTestingUI = show;
    Launch();
    GameObject* canvas = engine->scenes().FindByName("TestingCanvas", true);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->ActiveSelf(), show) << "after the boot scene";
    // Flipped on purpose: the canvas outlives the scene change, so it can match the setting again
    // only if the setting is applied after the level loads.
    canvas->SetActive(!show);
    Frames(2);  // the level scene loads
    ASSERT_EQ(engine->scenes().ActiveBuildIndex(), 1);
    // The search includes inactive objects, as the canvas is switched off when the setting is
    // false.
    canvas = engine->scenes().FindByName("TestingCanvas", true);
    ASSERT_TRUE(canvas) << "kept with the services object";
    EXPECT_EQ(canvas->ActiveSelf(), show) << "after the level scene";
  }
}

}  // namespace
}  // namespace pt::test
