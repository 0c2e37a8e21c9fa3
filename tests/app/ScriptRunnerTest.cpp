// Scripted play: commands reach the game through pointer and key input, expectations read the
// reflected fields, and malformed lines are refused with their place.
#include "app/Registration.h"
#include "app/ScriptRunner.h"
#include "game/truck/TruckFixture.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {
namespace {

class ScriptRunnerTest : public TruckTest {
 protected:
  ScriptRunnerTest() {
    RegisterComponentTypes();
    InstallInput(*engine);
    InstallRender(*engine, RenderInstallOptions{nullptr, 720, 1280});
    InstallUi(*engine).ScreenSize({720, 1280});
    Build();
    auto& canvasObj = *scenes().FindByName("Canvas");
    auto& buy = scene().CreateObject("Buy", &canvasObj);
    auto& rt = buy.AddComponent<RectTransform>();
    rt.anchoredPosition = {0, 400};
    rt.sizeDelta = {200, 100};
    buy.AddComponent<Image>();
    buy.AddComponent<Button>().OnClick.Add([this] { ++clicks; });
    Steps(1);  // the truck's first frame: it listens to the joystick from now on
  }

  // Runs a script to its end (at most 60 s of frames); returns its status.
  int Play(const std::string& text) {
    std::string error;
    EXPECT_TRUE(runner.Parse(text, "check.txt", error)) << error;
    for (int i = 0; i < 3000 && !runner.Finished(); ++i) {
      runner.Tick(*engine);
      if (runner.Finished()) break;
      Steps(1);
    }
    EXPECT_TRUE(runner.Finished());
    return runner.Status();
  }

  ScriptRunner runner;
  int clicks = 0;
};

TEST_F(ScriptRunnerTest, DrivesThroughTheJoystickAndChecksFields) {
  const float z0 = truck->transform().Position().z;
  EXPECT_EQ(Play("# drive up the road\n"
                 "joystick 0 1\n"
                 "until Truck.PlayerCarController.isMoving == true within 1\n"
                 "wait 2\n"
                 "expect Truck.PlayerCarController.isJoystickActive == true\n"
                 "release\n"
                 "wait 2\n"
                 "expect Truck.PlayerCarController.isMoving == false\n"),
            0)
      << runner.Message();
  EXPECT_GT(truck->transform().Position().z - z0, 5) << "the stick drove the truck forward";
}

TEST_F(ScriptRunnerTest, PressesButtonsAndSetsFields) {
  EXPECT_EQ(Play("press Buy\n"
                 "press Buy\n"
                 "set save.coinCount 75\n"
                 "expect save.coinCount >= 75\n"
                 "set Truck.PlayerCarController.maxSnowAmount 20\n"
                 "expect Truck.PlayerCarController.maxSnowAmount == 20\n"),
            0)
      << runner.Message();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(SaveManager::data->coinCount, 75);
  EXPECT_FLOAT_EQ(car->maxSnowAmount, 20);
}

struct FailureCase {
  const char* script;
  const char* message;
};

TEST_F(ScriptRunnerTest, TheFirstFailingCheckEndsTheRunWithItsLine) {
  const FailureCase cases[] = {
      {"wait 0.1\nexpect Truck.PlayerCarController.currentSnowAmount > 3\nexpect save.coinCount == 1\n",
       "check.txt:2: expected Truck.PlayerCarController.currentSnowAmount > 3, it is 0"},
      {"expect Nobody.PlayerCarController.isFull == true\n", "check.txt:1: no object named \"Nobody\""},
      {"expect Truck.Camera.fieldOfView == 60\n", "check.txt:1: object \"Truck\" has no Camera"},
      {"until Truck.PlayerCarController.isFull == true within 0.5\n",
       "check.txt:1: Truck.PlayerCarController.isFull == true did not happen within 0.5 s (it is false)"},
      {"press Missing\n", "check.txt:1: no active button named \"Missing\""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.script);
    runner = ScriptRunner();
    EXPECT_EQ(Play(c.script), 1);
    EXPECT_EQ(runner.Message().rfind(c.message, 0), 0u) << runner.Message();
  }
}

TEST(ScriptParse, MalformedLinesNameTheirPlace) {
  const FailureCase cases[] = {
      {"jump 1\n", "s.txt:1: unknown command \"jump\""},
      {"\n# fine\njoystick 2 0\n", "s.txt:3: joystick takes two numbers in [-1, 1]"},
      {"wait soon\n", "s.txt:1: wait takes seconds"},
      {"key Hyper\n", "s.txt:1: key takes a key name"},
      {"expect Truck.isFull == true\n", "s.txt:1: expect takes a path, an operator and a value"},
      {"expect Truck.PlayerCarController.isFull is true\n", "s.txt:1: expect takes a path"},
      {"until save.coinCount > 5\n", "s.txt:1: until takes a condition and a time limit"},
      {"press \"Buy\n", "s.txt:1: unclosed quote"},
      {"load -1\n", "s.txt:1: load takes a build index"},
  };
  for (const FailureCase& c : cases) {
    ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.Parse(c.script, "s.txt", error)) << c.script;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace pt::test
