// Scripted play: commands reach the game through pointer and key input, expectations read the
// reflected fields, and malformed lines are refused with their place.
#include "app/Registration.h"
#include "app/playtest/script/ScriptRunner.h"
#include "platform/data/ObjectPath.h"
#include "game/truck/TruckFixture.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "game/truck/SmoothFollow.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {
namespace {

// Plays short scripts against a truck scene built in the constructor and judges them by the
// runner's status and the start of its message. Play parses the text, then alternates a runner
// tick with one engine step until the script has finished, so waits, time limits and stick input
// pass through real frames. Tests with a table of scripts put a new runner in place for each one
// but keep the scene, so what one script changes is there for the next. Refusals at reading time
// are checked through Parse directly, without playing.
class ScriptRunnerTest : public TruckTest {
 protected:
  ScriptRunnerTest() : TruckTest(TruckOnScreenSystems()) {
    RegisterComponentTypes();
    Build();
    // The lookup is dereferenced unchecked, so Build must have made the canvas before this.
    auto& canvasObj = *scenes().FindByName("Canvas");
    auto& buy = scene().CreateObject("Buy", &canvasObj);
    auto& rt = buy.AddComponent<RectTransform>();
    rt.anchoredPosition = {0, 400};
    rt.sizeDelta = {200, 100};
    buy.AddComponent<Image>();
    buy.AddComponent<Button>().OnClick.Add([this] { ++clicks; });
    // Same-named objects and parts: three crates (the last one off), a shelf scaled 2 holding
    // a box and two more crates, a label and a follow camera.
    auto& shelf = scene().CreateObject("Shelf");
    // The scale of 2 sets world and local values of the children apart: Box has world scale 2 and
    // local scale 1, and a local height of 1 reads as a world height of 2.
    shelf.transform().LocalScale({2, 2, 2});
    scene().CreateObject("Box", &shelf);
    for (int i = 0; i < 3; ++i) {
      // Creation order gives the numbers scripts use: Crate#1 and Crate#2 at the root, Crate#3
      // under the shelf. An inactive object keeps its number.
      auto& crate = scene().CreateObject("Crate", i < 2 ? nullptr : &shelf);
      crate.Tag("Pickup");
      // This sets the world position after parenting, so the third crate stands at x = 2 in spite
      // of the shelf's scale. The crates' x values 0, 1 and 2 are what the distance, nearest and
      // sum checks count on.
      crate.transform().Position({float(i), 0, 0});
      if (i == 2) crate.SetActive(false);
    }
    auto& label = scene().CreateObject("Label", &canvasObj);
    label.AddComponent<RectTransform>();
    // The text is 26 characters long with its markup counted: 7 for COLLECT, 1 for the line break,
    // 13 for the colour tag and 5 for the amount.
    label.AddComponent<Text>().text = "COLLECT\n<color=green>+$500";
    scene().CreateObject("Cam").AddComponent<SmoothFollow>();
    // Two buttons of one name under two panels.
    for (const char* panel : {"Speed", "Plow"}) {
      // Speed comes first, so a plain UpgradeButton means the one under Speed and UpgradeButton#2
      // the one under Plow.
      auto& p = scene().CreateObject(panel, &canvasObj);
      p.AddComponent<RectTransform>();
      auto& b = scene().CreateObject("UpgradeButton", &p);
      auto& brt = b.AddComponent<RectTransform>();
      // With centres 400 apart and a width of 150 the two buttons do not overlap, so a tap on one
      // cannot land on the other.
      brt.anchoredPosition = {panel[0] == 'S' ? -200.f : 200.f, -300};
      brt.sizeDelta = {150, 100};
      b.AddComponent<Image>();
      // The pointer is captured by value and leads to a string literal, so it is still valid when
      // the button is pressed long after the loop.
      b.AddComponent<Button>().OnClick.Add([this, panel] { pressed += panel; });
    }
    // Three buses (the last one off), painted red, following the second crate or the shelf
    // (which has a scene file id, so its reference reads as a number). A vibration button
    // the testers' panel, once shown, lies over.
    shelf.Id(7);
    for (int i = 0; i < 3; ++i) {
      auto& bus = scene().CreateObject("Bus");
      bus.transform().Position({i == 1 ? 5.f : 0.f, 0, 0});
      // The first and third bus follow Crate#2, the second follows the shelf. Of the two that
      // follow the crate one is inactive, so a count by target gives 1 without "inactive" and 2
      // with it.
      bus.AddComponent<SmoothFollow>().followTarget = i == 1 ? &shelf : FindObjectByPath(scenes(), "Crate#2");
      auto paint = std::make_shared<Material>();
      paint->name = "Paint";
      paint->SetColor("_Color", {1, 0, 0, 1});
      bus.AddComponent<MeshRenderer>().material = paint;
      if (i == 2) bus.SetActive(false);
    }
    // Both buttons have the same centre, and the later, larger one covers the earlier one
    // completely once it is active. It starts inactive, so Vibrate can be pressed until a script
    // turns Testers on.
    for (const char* name : {"Vibrate", "Testers"}) {
      auto& b = scene().CreateObject(name, &canvasObj);
      auto& brt = b.AddComponent<RectTransform>();
      brt.anchoredPosition = {0, -100};
      brt.sizeDelta = name[0] == 'V' ? Vec2(80, 80) : Vec2(300, 200);
      b.AddComponent<Image>();
      b.AddComponent<Button>().OnClick.Add([this, name] { pressed += name; });
      if (name[0] == 'T') b.SetActive(false);
    }
    Steps(1);  // the truck's first frame: it listens to the joystick from now on
  }

  // Runs a script to its end (at most 60 s of frames); returns its status. The game logs
  // `logged` once the script is read.
  int Play(const std::string& text, const std::vector<std::string>& logged = {}) {
    std::string error;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function returning int.
    EXPECT_TRUE(runner.Parse(text, "check.txt", error)) << error;
    // The warnings are put in the log on purpose, so stderr is switched off while they are written
    // to keep them out of the test output.
    log::SetStderr(false);
    for (const std::string& line : logged) log::Warning(line);
    log::SetStderr(true);
    // The bound of 3000 steps stops a script that would not end; 60 s over 3000 steps is 0.02 s a
    // step, which sets how finely waits and time limits can be measured.
    for (int i = 0; i < 3000 && !runner.Finished(); ++i) {
      runner.Tick(*engine);
      // Leaving before the step keeps the scene as the last command left it, so the checks after
      // Play see no extra frame.
      if (runner.Finished()) break;
      Steps(1);
    }
    // Running out of steps is reported here on its own, apart from the status the caller compares.
    EXPECT_TRUE(runner.Finished());
    return runner.Status();
  }

  ScriptRunner runner;
  int clicks = 0;
  // Names of the pressed buttons, joined in the order of the presses. It is not cleared between
  // the scripts of one test, so a check at the end covers them all.
  std::string pressed;
};

TEST_F(ScriptRunnerTest, DrivesThroughTheJoystickAndChecksFields) {
  // Taken before the script runs, so the distance checked at the end is this drive's alone.
  const float z0 = truck->transform().Position().z;
  // The first condition gets up to a second because the truck needs frames to react to the stick.
  // The waits of 2 s let it gain distance and, after the release, come to rest.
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
  // These checks read the game's own objects, so a script that merely saw its own writes come back
  // would not pass. Two press lines must give two clicks.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(SaveManager::data->coinCount, 75);
  EXPECT_FLOAT_EQ(car->maxSnowAmount, 20);
}

TEST_F(ScriptRunnerTest, ReadsObjectsPlacesAndCounts) {
  // Plain counts take active objects, hence 2 crates and 0 under the shelf, while exists finds the
  // inactive Crate#3. Writing one part leaves the others: [1, 2, 3] with z set to 7 reads [1, 2,
  // 7]. A yaw of 90 turns forward from +z to +x. Box at local height 1 under the shelf's scale of
  // 2 is at world height 2. Activating Crate#3 raises the tag count to 3.
  EXPECT_EQ(Play("expect Crate.active == true\n"
                 "expect Crate#3.active == false\n"
                 "expect Shelf/Crate.activeInHierarchy == false\n"
                 "expect count Crate == 2\n"
                 "expect count tag:Pickup == 2\n"
                 "expect count Shelf/Crate == 0\n"
                 "expect exists Crate#3\n"
                 "expect absent Crate#4\n"
                 "expect absent Shelf/Lamp\n"
                 "expect Crate#2.position == [1, 0, 0]\n"
                 "set Crate#2.position [1, 2, 3]\n"
                 "expect Crate#2.position ~= [1, 2.05, 3] +- 0.1\n"
                 "expect Crate#2.position.y == 2\n"
                 "set Crate#2.position.z 7\n"
                 "expect Crate#2.position == [1, 2, 7]\n"
                 "set Crate.rotation [0, 90, 0]\n"
                 "expect Crate.rotation.y ~= 90 +- 0.01\n"
                 "expect Crate.forward ~= [1, 0, 0]\n"
                 "expect Shelf/Box.scale == [2, 2, 2]\n"
                 "expect Shelf/Box.localScale == [1, 1, 1]\n"
                 "set Shelf/Box.localPosition [0, 1, 0]\n"
                 "expect Shelf/Box.position.y == 2\n"
                 "set Crate#3.active true\n"
                 "expect count tag:Pickup == 3\n"),
            0)
      << runner.Message();
  EXPECT_TRUE(scenes().FindByName("Crate")->ActiveInHierarchy());
}

TEST_F(ScriptRunnerTest, TextsValuesLetNamesAndActions) {
  // A text "150" and the number 150 are different values, so both checks on the label hold. A let
  // keeps the value of its moment: coins stays as read while save.coinCount grows by 2. The
  // formula start.y * 2 - start.y comes out as start.y only if the product is taken first. An
  // action can be called with or without its component's name.
  EXPECT_EQ(Play("expect Label.Text.text contains \"+$500\"\n"
                 "expect Label.Text.text matches \"^COLLECT\\n<color=\\w+>\\+\\$\\d+$\"\n"
                 "expect Label.Text.text.length == 26\n"
                 "set Label.Text.text \"150\"\n"
                 "expect Label.Text.text == \"150\"\n"
                 "expect Label.Text.text != 150\n"
                 "set Label.Text.text \"say \\\"hi\\\"\"\n"
                 "expect Label.Text.text == \"say \\\"hi\\\"\"\n"
                 "expect Label.Text.color.a == 1\n"
                 "expect Label.Text.color ~= [1, 1, 1, 1] +- 0.01\n"
                 "let coins = save.coinCount\n"
                 "set save.coinCount coins + 2\n"
                 "expect save.coinCount == coins + 2\n"
                 "let start = Truck.position\n"
                 "expect Truck.position ~= start +- 0.01\n"
                 "expect Truck.position.y ~= start.y * 2 - start.y +- 0.01\n"
                 "let t = time\n"
                 "wait 0.5\n"
                 "expect time ~= t + 0.5 +- 0.02\n"
                 "call Cam.MatchTarget\n"
                 "expect Cam.SmoothFollow.alignX == true\n"
                 "call Cam.SmoothFollow.MatchTarget\n"
                 "set Cam.SmoothFollow.followTarget \"Crate#2\"\n"
                 "expect Cam.SmoothFollow.followTarget == \"Crate\"\n"
                 "press \"Canvas/Plow/UpgradeButton\"\n"
                 "press UpgradeButton#2\n"
                 "press UpgradeButton\n"),
            0)
      << runner.Message();
  // The path and the #2 both reach the button under Plow, and the plain name reaches the first
  // one, under Speed.
  EXPECT_EQ(pressed, "PlowPlowSpeed");
  auto* follow = scenes().FindByName("Cam")->GetComponent<SmoothFollow>();
  ASSERT_TRUE(follow->followTarget);
  // The script reads the reference back as "Crate", which both root crates would satisfy, so the
  // object itself is compared to prove that it is the second.
  EXPECT_EQ(follow->followTarget.Get(), FindObjectByPath(scenes(), "Crate#2"));
}

struct FailureCase {
  const char* script;
  // The expected start of the error. What follows it, such as the game time, is left open.
  const char* message;
};

TEST_F(ScriptRunnerTest, TheFirstFailingCheckEndsTheRunWithItsLine) {
  const FailureCase cases[] = {
      {"wait 0.1\nexpect Truck.PlayerCarController.currentSnowAmount > 3\nexpect save.coinCount == 1\n",
       "check.txt:2: expected Truck.PlayerCarController.currentSnowAmount > 3, it is 0"},
      {"expect Nobody.PlayerCarController.isFull == true\n", "check.txt:1: no object named \"Nobody\""},
      {"expect Truck.Camera.fieldOfView == 60\n", "check.txt:1: object \"Truck\" has no Camera"},
      {"until Truck.PlayerCarController.isFull == true within 0.5\n",
       "check.txt:1: Truck.PlayerCarController.isFull == true did not happen within 0.5 s (it is false against true)"},
      {"press Missing\n", "check.txt:1: no active button named \"Missing\""},
      {"expect Crate.position.x > 5\n", "check.txt:1: expected Crate.position.x > 5, it is 0 against 5 (game time"},
      {"let n = count Crate\nexpect count tag:Pickup == n + 1\n",
       "check.txt:2: expected count tag:Pickup == n + 1, it is 2 against 3"},
      {"expect absent Crate\n", "check.txt:1: expected absent Crate, it exists"},
      {"until exists Crate#4 within 0.2\n", "check.txt:1: exists Crate#4 did not happen within 0.2 s (there is none)"},
      {"expect Crate.rotation.q == 1\n", "check.txt:1: [0, 0, 0] has no part \"q\""},
      {"expect Label.Text.text + 1 == 2\n", "check.txt:1: cannot compute"},
      {"call Cam.Jump\n", "check.txt:1: object \"Cam\" has no action \"Jump\""},
      {"set Crate.forward [0, 0, 1]\n", "check.txt:1: set Crate.forward: forward can only be read"},
      {"set Crate.position.length 2\n", "check.txt:1: set Crate.position.length: length can only be read"},
      {"set Cam.SmoothFollow.followTarget Nobody\n", "check.txt:1: set Cam.SmoothFollow.followTarget:"},
      {"expect Shelf#0.active == true\n", "check.txt:1: no object named \"Shelf#0\""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.script);
    // A new runner keeps let names, status and message of the previous case out of this one.
    runner = ScriptRunner();
    EXPECT_EQ(Play(c.script), 1);
    // rfind with position 0 looks at the very start alone, so this means "begins with".
    EXPECT_EQ(runner.Message().rfind(c.message, 0), 0u) << runner.Message();
  }
}

// Hostile script lines end with a message naming their line, never with a crash, a hang or
// memory exhausted: regular expressions match in linear time, nesting and texts are bounded,
// bytes that are not UTF-8 are refused.
TEST_F(ScriptRunnerTest, HostileLinesEndWithTheirPlace) {
  std::string doubling = "set Label.Text.text \"" + std::string(32, 'a') + "\"\nlet s = Label.Text.text\n";
  for (int i = 0; i < 34; ++i) doubling += "let s = s + s\n";
  // Texts within the bound, each under its own name: together beyond what the let names may hold.
  std::string hoard = doubling.substr(0, doubling.find("let s = s + s"));
  for (int i = 0; i < 15; ++i) hoard += "let s = s + s\n";  // 1 MiB
  for (int i = 0; i < 17; ++i) hoard += "let s" + std::to_string(i) + " = s\n";
  struct Case {
    const char* what;
    std::string script;
    int status;           // -1: refused when read
    std::string message;  // the start of the error, or "" for none
  } cases[] = {
      {"a 16 KB text matched",
       "set Label.Text.text \"" + std::string(16384, 'a') + "\"\nexpect Label.Text.text matches \"^(a|b)*$\"\n", 0, ""},
      {"nested repetition",
       "set Label.Text.text \"" + std::string(37, 'a') + "!\"\nexpect Label.Text.text !matches \"^(a+)+$\"\n", 0, ""},
      {"a pattern in a value",
       "set Label.Text.text \"x(\"\nlet p = Label.Text.text\nexpect Label.Text.text matches p\n", 1,
       "check.txt:3: \"x(\": bad regular expression"},
      {"a deep list", "expect Label.Text.text == " + std::string(20000, '[') + std::string(20000, ']') + "\n", -1,
       "check.txt:1: lists and objects nest deeper than 64 levels"},
      {"a deep object",
       "expect Label.Text.text == " +
           [] {
             // Wraps the number 1 in 100 objects, past the limit of 64 levels, with matching
             // closing braces so that depth is the sole reason for the refusal.
             std::string o;
             for (int i = 0; i < 100; ++i) o += "{\"a\":";
             return o + "1" + std::string(100, '}');
           }() +
           "\n",
       -1, "check.txt:1: lists and objects nest deeper than 64 levels"},
      {"a byte 0xFF", "wait 0\nexpect Label.Text.text == \"\xff\"\n", -1, "check.txt:2: invalid UTF-8 at byte 28"},
      {"a truncated character", "wait 0 # \xc3\n", -1, "check.txt:1: invalid UTF-8 at byte 10"},
      {"text doubled 34 times", doubling, 1, "check.txt:18: let s: the text would be longer than 1048576 bytes"},
      {"texts hoarded under many names", hoard, 1,
       "check.txt:33: let s15: the let names would hold more than 16777216 bytes"},
      {"a huge build index", "load 99999999999\n", -1, "check.txt:1: load takes a build index"},
      // Found by the script fuzz target: the product was converted to a 64-bit integer out of its range.
      {"integers beyond 64 bits", "let n = 9000000000000000000 * 10\nexpect n ~= 9e19 +- 1e5\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runner = ScriptRunner();
    std::string error;
    const bool read = runner.Parse(c.script, "check.txt", error);
    // A status of 0 or 1 means the script must be readable, and -1 that it must not be. The
    // assertion ends the test on a mismatch, because the steps below differ for the two.
    ASSERT_EQ(read, c.status >= 0) << error;
    if (!read) {
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
      continue;
    }
    // Play parses the same text again before running it; the first read above only settles whether
    // it is accepted.
    EXPECT_EQ(Play(c.script), c.status) << runner.Message();
    EXPECT_EQ(runner.Message().rfind(c.message, 0), 0u) << runner.Message();
  }
}

// Objects found by their state, loops over them, joined conditions, distances, materials,
// the log, and presses that another button would take.
TEST_F(ScriptRunnerTest, SelectionsLoopsAndJoinedConditions) {
  // The cases share one scene in this order, so a case that moves an object puts it back: the
  // second bus goes to x = 6 and returns to 5, which the distance cases need. The press on Vibrate
  // has to come before the case that activates Testers, since the panel then stays on for the rest
  // of the table.
  struct Case {
    const char* what;
    // Worked values: the inactive-inclusive loop adds 0 + 1 + 2 = 3, and 2 buses times 2 crates
    // give 4 inner turns. A where on a field the object lacks matches nothing, so 1 + 0 = 1. The
    // tie between the two buses at x = 0 goes to the earlier, active one. "false and false or
    // true" holds only because and binds tighter than or.
    std::string script;
    int status;
    // For joined conditions the message shows the values of each part, separated by a semicolon.
    std::string message;  // the start of the failure, or "" for none
  } cases[] = {
      {"counts, inactive ones too",
       "expect count Bus == 2\nexpect count inactive Bus == 3\nexpect count inactive Crate == 3\n"
       "expect count inactive tag:Pickup == 3\nexpect count inactive Shelf/Crate == 1\nexpect count Shelf/Crate == 0\n",
       0, ""},
      {"where on fields, references by name, properties",
       "expect count Bus where followTarget == \"Crate\" == 1\n"
       "expect count inactive Bus where SmoothFollow.followTarget == \"Crate\" == 2\n"
       "expect count inactive Crate where position.x >= 1 where active == false == 1\n"
       "expect count Bus where followTarget == Shelf + count Bus where nothing == 1 == 1\n"
       "expect first Bus where followTarget == \"Shelf\" .position == [5, 0, 0]\n"
       "expect first inactive Crate where active == false .position.x == 2\n",
       0, ""},
      {"a name holding an object",
       "let bus = first Bus where followTarget == Shelf\nexpect bus.name == \"Bus\"\nexpect bus.position.x == 5\n"
       "set bus.position [6, 0, 0]\nexpect Bus#2.position.x == 6\nexpect bus.SmoothFollow.followTarget == 7\n"
       "set bus.position [5, 0, 0]\n",
       0, ""},
      {"distances",
       "expect distance Crate Crate#2 == 1\nexpect distance Crate [0, 3, 4] == 5\nexpect distance \"Crate#2\" "
       "Crate#2.position == 0\n"
       "let p = Crate.position + [0, 0, 2]\nexpect distance p Crate == 2\n"
       "expect distance first Bus where followTarget == Shelf Crate ~= 5 +- 0.01\n"
       "expect first inactive Crate nearest [1.8, 0, 0] .position.x == 2\nexpect first Crate nearest Crate#2 "
       ".position.x == 1\n"
       "expect distance first Bus nearest [4, 0, 0] Crate == 5\nlet b = first inactive Bus where position.x < 1 "
       "nearest Shelf\n"
       "expect b.active == true\n",
       0, ""},
      {"not, and, or",
       "expect Crate.active == true and Crate#3.active == false\nexpect Crate.active == false or count Crate == 2\n"
       "expect not Crate#3.active == true\nexpect not exists Crate#4 and absent Crate#5 or Crate.active == false\n"
       "expect Crate.active == false and Crate.active == false or count Crate == 2\n"
       "until Crate#2.position.y == 2 or time > 0.2 within 1\n",
       0, ""},
      {"loops",
       "let n = 0\nfor each c in inactive Crate\n  let n = n + c.position.x\nend\nexpect n == 3\n"
       "let k = 0\nfor each b in Bus\n  for each c in Crate\n    let k = k + 1\n  end\nend\nexpect k == 4\n"
       "for each c in Nobody\n  expect false == true\nend\n"
       "let t = time\nfor each c in Crate\n  wait 0.1\nend\nexpect time - t ~= 0.2 +- 0.05\n"
       "for each b in inactive Bus\n  set b.SmoothFollow.alignX true\nend\nexpect count inactive Bus where alignX == "
       "true == 3\n",
       0, ""},
      {"materials and renderers",
       "expect Bus.MeshRenderer.material._Color == [1, 0, 0, 1]\nexpect Bus.MeshRenderer.material._Color.r == 1\n"
       "expect Bus.MeshRenderer.material.name == \"Paint\"\nexpect Bus.MeshRenderer.castShadows == true\n",
       0, ""},
      {"the log",
       "expect log matches \"^warning: save: disk\"\nexpect log contains \"warning: save: disk full\"\n"
       "expect log !matches \"^error\"\nexpect log.length >= 1\n",
       0, ""},
      {"a press on an uncovered button", "press Vibrate\n", 0, ""},
      {"a press the testers' panel would take", "set Testers.active true\npress Vibrate\n", 1,
       "check.txt:2: press Vibrate: \"Canvas/Testers\" would take the tap"},
      {"first finds none", "expect first Bus where followTarget == Nobody .active == true\n", 1,
       "check.txt:1: no object is Bus where followTarget == Nobody"},
      {"let finds none", "let car = first Car\n", 1, "check.txt:1: let car: no object is Car"},
      {"or: each part shown", "expect Crate.active == false or count Crate == 3\n", 1,
       "check.txt:1: expected Crate.active == false or count Crate == 3, it is true against false; it is 2 against 3"},
      {"not", "expect not Crate.active == true\n", 1, "check.txt:1: expected not Crate.active == true, it is true"},
      {"until with and", "until Crate.active == true and time > 5 within 0.1\n", 1,
       "check.txt:1: Crate.active == true and time > 5 did not happen within 0.1 s (it is"},
      {"a distance to a text", "expect distance Crate Label.Text.text == 1\n", 1,
       "check.txt:1: distance takes objects or positions, not \"COLLECT"},
      {"nearest a place that is gone", "expect count Crate nearest Nobody == 2\n", 1,
       "check.txt:1: no object named \"Nobody\""},
      {"a material without the property", "expect Bus.MeshRenderer.material._Glow == 1\n", 1,
       "check.txt:1: the material \"Paint\" has no property \"_Glow\""},
      {"a material property set", "set Bus.MeshRenderer.material._Color.r 0\n", 1,
       "check.txt:1: set Bus.MeshRenderer.material._Color.r: material properties can only be read"},
      {"a line the log lacks", "expect log matches \"Car Unblocked\"\n", 1,
       "check.txt:1: expected log matches \"Car Unblocked\", it is [\"warning: save: disk full\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runner = ScriptRunner();
    // The same warning is logged for each case, yet the last case expects a log of just one line:
    // a runner sees what was logged since its script was read, not what earlier cases left behind.
    EXPECT_EQ(Play(c.script, {"save: disk full"}), c.status) << runner.Message();
    EXPECT_EQ(runner.Message().rfind(c.message, 0), 0u) << runner.Message();
  }
  // Two cases press Vibrate, one uncovered and one covered by Testers. A single name shows that
  // the covered press reached neither button.
  EXPECT_EQ(pressed, "Vibrate") << "a refused press taps nothing";
}

// A loop visits a bounded number of objects, and all loops together turn a bounded number of
// times: a script cannot hang a frame.
TEST_F(ScriptRunnerTest, LoopsAreBounded) {
  // Makes 200 Flakes and 1001 Drifts, one Drift more than a loop may visit.
  for (size_t i = 0; i < 200 + ScriptRunner::kMaxLoopObjects + 1; ++i)
    scene().CreateObject(i < 200 ? "Flake" : "Drift");
  const FailureCase cases[] = {
      {"for each f in Drift\nend\n",
       "check.txt:1: for each f in Drift: 1001 objects, more than the 1000 a loop may visit"},
      {"for each f in inactive Flake\n  for each g in Flake\n  end\nend\n",
       "check.txt:3: for each g: more than 10000 turns of loops in one run"},
  };
  // A loop within both limits comes first, to show that 200 objects are visited in full and that
  // the failures below come from the limits.
  EXPECT_EQ(Play("let n = 0\nfor each f in Flake\n  let n = n + 1\nend\nexpect n == 200\n"), 0) << runner.Message();
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.script);
    runner = ScriptRunner();
    EXPECT_EQ(Play(c.script), 1);
    EXPECT_EQ(runner.Message().rfind(c.message, 0), 0u) << runner.Message();
  }
}

// No engine or scene exists here: these lines are refused from their wording alone, so it does not
// matter that names such as Truck or Crate stand for nothing.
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
      {"expect Truck.position ~ 1\n", "s.txt:1: expect takes a path"},
      {"expect Truck.position == 1 +- 2\n", "s.txt:1: expect takes a path"},
      {"expect Label.Text.text matches \"(\"\n", "s.txt:1: expect takes a path"},
      {"expect absent\n", "s.txt:1: expect takes a path"},
      {"expect missing == 1\n", "s.txt:1: expect takes a path"},
      {"until exists Car#x within 5\n", "s.txt:1: until takes a condition"},
      {"let 2x = save.coinCount\n", "s.txt:1: let takes a name and a value"},
      {"let time = save.coinCount\n", "s.txt:1: let takes a name and a value"},
      {"set save.coinCount 1 +\n", "s.txt:1: set: "},
      {"call Managers\n", "s.txt:1: call takes an object's action"},
      {"screenshot shot.jpg\n", "s.txt:1: screenshot takes a file name"},
      {"press \"HUD//Button\"\n", "s.txt:1: press: "},
      {"expect save.coinCount == coins + 5\n", "s.txt:1: expect takes a path"},
      {"for each in Crate\n", "s.txt:1: for takes a name and a selection"},
      {"for each c in Crate extra\n", "s.txt:1: for each: \"extra\" after the selection"},
      {"wait 1\nend\n", "s.txt:2: end without a for each"},
      {"for each c in Crate\nwait 1\n", "s.txt:1: for each without its end"},
      {"for each c0 in Crate\nfor each c1 in Crate\nfor each c2 in Crate\nfor each c3 in Crate\nfor each c4 in "
       "Crate\nfor each c5 in Crate\nfor each c6 in Crate\nfor each c7 in Crate\nfor each c8 in Crate\n",
       "s.txt:9: for each loops nest deeper than 8 levels"},
      {"expect Crate.active == true and\n", "s.txt:1: expect takes a path"},
      {"expect or Crate.active == true\n", "s.txt:1: expect takes a path"},
      {"expect count Crate where == 1\n", "s.txt:1: expect takes a path"},
      {"expect count Crate where active == \n", "s.txt:1: expect takes a path"},
      {"expect distance Crate == 1\n", "s.txt:1: expect takes a path"},
      {"let first = 1\n", "s.txt:1: let takes a name and a value"},
      {"expect first Crate .active. == true\n", "s.txt:1: expect takes a path"},
  };
  for (const FailureCase& c : cases) {
    // A runner of its own for each case, so no let name carries over and makes an unknown name
    // known.
    ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.Parse(c.script, "s.txt", error)) << c.script;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  ScriptRunner r;
  std::string error;
  EXPECT_TRUE(r.Parse("let x = save.coinCount\n", "a.txt", error)) << error;
  EXPECT_FALSE(r.Add("expect x == 1\njump\n", "b.txt", error)) << "a later file knows the earlier let names";
  EXPECT_EQ(error, "b.txt:2: unknown command \"jump\"");
  EXPECT_TRUE(r.Parse("press Buy\nwait 1\nkey Space\n", "a.txt", error));
  EXPECT_EQ(r.FirstSteeringPlace(), "a.txt:3") << "a press may go beside the automatic player";
}

}  // namespace
}  // namespace pt::test
