// The standard install: every system the set names and no other; a system that cannot start
// (malformed account settings, a score that cannot be read) stops the install there, names the
// file, and leaves the systems after it out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/boot/StandardSystems.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDirTest.h"

namespace pt::test {
namespace {

// Gives each test a temporary folder of its own, used both as the data folder and for the broken
// input files.
class StandardSystemsTest : public TempDirTest {
 protected:
  StandardSystemsTest() : TempDirTest("pt_standard_") {}
  // Sets only the systems and the storage folder. Other options keep their defaults, so a test
  // changes just what it is about.
  StandardSystemsOptions Options(Systems systems) {
    StandardSystemsOptions o;
    o.systems = systems;
    o.storage.dataDir = dir.string();
    return o;
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the install reads it.
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }
};

TEST_F(StandardSystemsTest, InstallsTheNamedSystemsAndTheRoutinesAlways) {
  // The flags say which of the returned pointers must be set. They are compared in both
  // directions, so an extra system fails the test just as a missing one does.
  struct Case {
    Systems systems;
    bool input, physics, nav, storage, services, audio, render, ui;
  };
  const Case cases[] = {
      {Systems::None, false, false, false, false, false, false, false, false},
      {Systems::Physics | Systems::Nav, false, true, true, false, false, false, false, false},
      {Systems::Storage | Systems::Services, false, false, false, true, true, false, false, false},
      {Systems::Input | Systems::Render | Systems::Ui, true, false, false, false, false, false, true, true},
      {Systems::All, true, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.systems));
    // A new engine per row, so systems installed for one set cannot be found in the next.
    Engine engine;
    std::string error;
    StandardSystems s = InstallStandardSystems(engine, Options(c.systems), error);
    ASSERT_TRUE(s.ok()) << error;
    // Holds even for the row that asks for no systems at all.
    EXPECT_TRUE(s.routines && s.tweens);
    EXPECT_EQ(s.input != nullptr, c.input);
    EXPECT_EQ(s.physics != nullptr, c.physics);
    EXPECT_EQ(s.nav != nullptr, c.nav);
    EXPECT_EQ(s.storage != nullptr, c.storage);
    EXPECT_EQ(s.services != nullptr, c.services);
    EXPECT_EQ(s.audio != nullptr, c.audio);
    EXPECT_EQ(s.render != nullptr, c.render);
    EXPECT_EQ(s.ui != nullptr, c.ui);
  }
}

TEST_F(StandardSystemsTest, ServicesTakeTheStorageFolderAndTheUiTheScreenSize) {
  StandardSystemsOptions o = Options(Systems::All);
  o.render.width = 1080;
  o.render.height = 1920;
  Engine engine;
  std::string error;
  StandardSystems s = InstallStandardSystems(engine, o, error);
  ASSERT_TRUE(s.ok()) << error;
  // Only the storage option names this folder; the install has to hand it on to the services.
  EXPECT_EQ(s.services->DataDirectory(), dir.string());
  EXPECT_EQ(s.storage->DataDirectory(), dir.string());
  EXPECT_EQ(s.render->ScreenWidth(), 1080);
  // No UI size is set in the options, so this value can only come from the render size.
  EXPECT_EQ(s.ui->ScreenSize(), Vec2(1080, 1920));
}

TEST_F(StandardSystemsTest, ASystemThatCannotStartEndsTheInstallWithItsFile) {
  struct Case {
    const char* name;
    bool badAccounts, badScore;
    Systems failed;
    const char* file;
  };
  const Case cases[] = {
      {"account settings", true, false, Systems::Services, "services.json"},
      {"music score", false, true, Systems::Audio, "music.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandardSystemsOptions o = Options(Systems::All);
    // This text parses as JSON but is a list, while the score below is cut off and does not parse.
    // Either kind of bad file must end the install. A path is set only for the row that needs it,
    // so each row has one cause of failure.
    if (c.badAccounts) o.services.accountSettingsPath = Write("services.json", "[1, 2]");
    if (c.badScore) o.musicScore = Write("music.json", "{");
    Engine engine;
    std::string error;
    StandardSystems s = InstallStandardSystems(engine, o, error);
    // Exactly the one system that could not start is reported, although the whole set was asked
    // for.
    EXPECT_EQ(s.failed, c.failed);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_TRUE(s.storage) << "the systems before it stay";
    EXPECT_FALSE(s.render || s.ui) << "none after it";
    // Asks the engine as well, since a system could be registered there and still be absent from
    // the returned struct.
    EXPECT_EQ(engine.GetSystem<UiSystem>(), nullptr);
  }
}

}  // namespace
}  // namespace pt::test
