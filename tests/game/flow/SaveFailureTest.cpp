// Saves that fail mid-run are shown to the player once and tried again at every save point;
// coin sums stop at the ends of their range.
#include <climits>
#include <filesystem>

#include "game/flow/LevelDebugCanvas.h"
#include "game/flow/LevelFixture.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveGamePackage.h"

namespace pt::test {
namespace {

namespace fs = std::filesystem;

class SaveFailureTest : public LevelTest {
 protected:
  SaveFailureTest() {
    LevelDebugCanvas::ResetForTests();
    sink = log::AddSink([this](LogLevel l, std::string_view m) {
      if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
  }
  ~SaveFailureTest() override {
    log::RemoveSink(sink);
    LevelDebugCanvas::ResetForTests();
  }
  GameObject* Banner() { return scenes().FindByName("CameraUI")->Child(0); }
  std::string BannerText() { return Banner()->Child(0)->GetComponent<Text>()->text; }
  int32_t StoredCoins() {
    SaveRecord r;
    return SaveGamePackage(dir.string()).Load("Data", r) == LoadResult::Loaded ? r.GetInt("coinCount", -1) : -1;
  }
  int sink = 0;
  std::vector<std::string> warnings;
};

TEST_F(SaveFailureTest, OneNoticeWhileSavesFailAndTheNextSavePointTriesAgain) {
  StartLevel(3);
  SaveManager::data->coinCount = 10;
  SaveManager::SaveGameData();
  ASSERT_FALSE(SaveManager::SaveFailing());
  ASSERT_EQ(StoredCoins(), 10);
  // Something takes the record's place: a directory nothing can rename a file over.
  fs::remove(dir / "Data");
  fs::create_directories(dir / "Data" / "inside");
  warnings.clear();
  SaveManager::data->coinCount = 20;
  SaveManager::SaveGameData();
  EXPECT_TRUE(SaveManager::SaveFailing());
  EXPECT_TRUE(Banner()->ActiveSelf());
  EXPECT_EQ(BannerText(), SaveManager::kNotSavedNotice);
  EXPECT_EQ(Banner()->Child(1)->Child(0)->GetComponent<Text>()->text, "") << "no amount beside the notice";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find((dir / "Data").string()), std::string::npos) << warnings[0];
  // Further failures: neither a second notice nor a second warning.
  Banner()->SetActive(false);
  for (int i = 0; i < 3; ++i) SaveManager::SaveGameData();
  EXPECT_FALSE(Banner()->ActiveSelf());
  EXPECT_EQ(warnings.size(), 1u);
  // The place is free again: the next save point writes the record.
  fs::remove_all(dir / "Data");
  SaveManager::data->coinCount = 30;
  SaveManager::SaveGameData();
  EXPECT_FALSE(SaveManager::SaveFailing());
  EXPECT_EQ(StoredCoins(), 30);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SaveFailureTest, AFailureBeforeTheLevelIsShownByItsGameManager) {
  StartLevel(2);
  SaveManager::SaveGameData();
  fs::remove(dir / "Data");
  fs::create_directories(dir / "Data" / "inside");
  GameManager::instance = nullptr;  // as in the boot scene: no HUD yet
  SaveManager::SaveGameData();
  ASSERT_TRUE(SaveManager::SaveFailing());
  StartLevel(3);
  EXPECT_TRUE(Banner()->ActiveSelf());
  EXPECT_EQ(BannerText(), SaveManager::kNotSavedNotice);
  EXPECT_EQ(SaveManager::TakePendingNotice(), "") << "shown once";
  fs::remove_all(dir / "Data");
  SaveManager::SaveGameData();
}

TEST_F(SaveFailureTest, CoinSumsSaturate) {
  struct Case {
    int32_t coins;
    int64_t amount;
    int32_t sum;
  } cases[] = {
      {2147483640, 50, INT32_MAX}, {INT32_MAX, 1, INT32_MAX}, {100, 1000, 1100}, {0, -50, -50},
      {INT32_MIN, -1, INT32_MIN},  {5, INT64_MAX, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameManager::AddCoins(c.coins, c.amount), c.sum) << c.coins << " + " << c.amount;
  int32_t counter = INT32_MAX - 1;
  GameManager::CountUp(counter);
  GameManager::CountUp(counter);
  EXPECT_EQ(counter, INT32_MAX);

  // The testers' +1000 button on a nearly full balance.
  extra = [](Scene& s) { s.CreateObject("Debug Canvas").AddComponent<LevelDebugCanvas>(); };
  StartLevel(2);
  SaveManager::data->coinCount = 2147483640;
  Gm().CurrentCoinAmount(2147483640);
  scenes().FindObjectOfType<LevelDebugCanvas>(true)->GetMoney(1000);
  EXPECT_EQ(SaveManager::data->coinCount, INT32_MAX);
  EXPECT_EQ(Gm().lastCoinChangeAmount, 7);
}

}  // namespace
}  // namespace pt::test
