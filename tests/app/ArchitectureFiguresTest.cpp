// One level's figures for one seed, pinned for each architecture the game is built for: the
// automatic player on the tutorial level with seed 7. A change of these numbers on one
// architecture only means the two builds no longer play the same (scripts/cross-arm64 runs
// this test under qemu-user; see docs/android.md).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/RunPlowtown.h"
#include "platform/data/Json.h"

namespace pt {
namespace {

struct PinnedLevel {
  const char* arch;
  double gameSeconds;
  int coins, cars, upgrades;
};

// The same on both today: the physics library's fused multiply-adds on arm64 move bodies by
// an ulp from the fifth frame on, but the tutorial's outcome does not change.
#if defined(__aarch64__)
constexpr PinnedLevel kPinned{"aarch64", 128.06667335, 700, 3, 1};
#else
constexpr PinnedLevel kPinned{"x86-64", 128.06667335, 700, 3, 1};
#endif

TEST(ArchitectureFiguresTest, TheTutorialWithSeed7PlaysAsPinned) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pt_arch_figures_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string report = (dir / "r.json").string();
  ASSERT_EQ(test::RunPlowtown({"--headless", "--autoplay", "--level", "1", "--seed", "7", "--stop-after-levels", "1",
                               "--seconds", "600", "--data-dir", (dir / "data").string(), "--assets",
                               std::string(PT_SOURCE_DIR) + "/assets", "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  fs::remove_all(dir);
  ASSERT_EQ(j["levels"].size(), 1u) << j.dump(1);
  const Json& l = j["levels"][0];
  SCOPED_TRACE(std::string("pinned for ") + kPinned.arch + ": " + l.dump());
  EXPECT_EQ(l["scene"], "level_1");
  EXPECT_TRUE(l["completed"].get<bool>());
  EXPECT_NEAR(l["gameSeconds"].get<double>(), kPinned.gameSeconds, 1e-6);
  EXPECT_EQ(l["coinsEarned"].get<int>(), kPinned.coins);
  EXPECT_EQ(l["rescues"]["cars"].get<int>(), kPinned.cars);
  EXPECT_EQ(l["upgradesBought"].get<int>(), kPinned.upgrades);
}

}  // namespace
}  // namespace pt
