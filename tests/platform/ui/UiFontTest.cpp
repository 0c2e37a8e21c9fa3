// The UI font: the system's DejaVu Sans Bold where fontconfig finds it, else the copy the game
// ships in its assets, read through the asset reader (so a phone's package serves it), and the
// two bake alike, so text lays out the same on every port.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/AssetReader.h"
#include "platform/ui/UiAtlas.h"
#include "support/TempDirTest.h"

namespace pt {
namespace {

const std::string kShipped = std::string(PT_SOURCE_DIR) + "/assets/" + kBundledUiFont;

// Serves the shipped font under a name no plain file has, and notes what was asked for.
class PackagedFonts final : public AssetReader {
 public:
  static constexpr const char* kName = "package:fonts/DejaVuSans-Bold.ttf";
  bool Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) override {
    asked.push_back(path);
    if (path != kName) {
      error = path + ": file not found";
      return false;
    }
    return files.Read(kShipped, maxBytes, out, error);
  }
  bool Exists(const std::string& path) override { return path == kName; }
  std::vector<std::string> asked;
  FileAssetReader files;
};

class UiFontTest : public test::TempDirTest {
 protected:
  UiFontTest() : TempDirTest("pt_ui_font_") {}
  void TearDown() override {
    AssetReader::Install(nullptr);
    TempDirTest::TearDown();
  }
};

TEST_F(UiFontTest, TheShippedFontIsReadThroughTheAssetReader) {
  PackagedFonts reader;
  AssetReader::Install(&reader);
  UiAtlas atlas(PackagedFonts::kName);
  EXPECT_TRUE(atlas.HasFont());
  EXPECT_EQ(atlas.FontPath(), PackagedFonts::kName);
  EXPECT_EQ(reader.asked, std::vector<std::string>{PackagedFonts::kName});
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The shipped copy is tried after the system's DejaVu Sans and before any stand-in fontconfig
// offers; a candidate that does not read gives way to the next, and with none the warning
// names each one tried.
TEST_F(UiFontTest, TheSystemFontComesFirstThenTheShippedOne) {
  const std::vector<std::string> c = UiFontCandidates(kShipped);
  ASSERT_EQ(std::count(c.begin(), c.end(), kShipped), 1) << ::testing::PrintToString(c);
  if (c.front() != kShipped) {
    EXPECT_NE(c.front().find("DejaVuSans"), std::string::npos)
        << "fontconfig's first is not DejaVu Sans: " << c.front();
    // The same glyphs from either file: the text lays out the same with the shipped copy.
    UiAtlas system(c.front()), shipped(kShipped);
    ASSERT_TRUE(system.HasFont() && shipped.HasFont());
    EXPECT_FLOAT_EQ(system.Ascent(), shipped.Ascent());
    EXPECT_FLOAT_EQ(system.LineHeight(), shipped.LineHeight());
    for (char ch : std::string("Rescue cars 3/3 $120"))
      EXPECT_FLOAT_EQ(system.Glyph(ch).advance, shipped.Glyph(ch).advance) << ch;
  }

  PackagedFonts reader;  // serves no system file: only the packaged name reads
  AssetReader::Install(&reader);
  UiAtlas fallback("", PackagedFonts::kName);
  EXPECT_TRUE(fallback.HasFont());
  EXPECT_EQ(fallback.FontPath(), PackagedFonts::kName);

  const std::string notAFont = (dir / "notes.ttf").string();
  AssetReader::Install(nullptr);
  { std::ofstream(notAFont) << "not a font"; }
  UiAtlas none(notAFont);
  EXPECT_FALSE(none.HasFont());
  EXPECT_TRUE(none.FontPath().empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(notAFont + ": not a font"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace pt
