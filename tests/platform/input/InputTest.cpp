// The input state over frames: scripted events, edges lasting one frame, move axes.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

// The tests feed the installed system through Push or SetScript, run Frames, and only then read
// the result through the static Input calls.
class InputTest : public EngineTest {
 protected:
  InputTest() : input(InstallInput(*engine)) {}
  InputSystem& input;
};

// Script frames count from 1 and the end frame is the release: Hold(3, 6) goes down on frame 3, is
// held on frames 3 to 5 and comes up on frame 6, where held already reads false.
TEST_F(InputTest, PressIsDownForOneFrameHeldWhileItLastsAndUpAfter) {
  auto s = std::make_shared<ScriptedInput>();
  s->Hold(3, 6, {100, 200});
  input.SetScript(s);
  struct Row {
    bool down, held, up;
  } expect[] = {
      {false, false, false},  // 1
      {false, false, false},  // 2
      {true, true, false},    // 3 pressed
      {false, true, false},   // 4
      {false, true, false},   // 5
      {false, false, true},   // 6 released
      {false, false, false},  // 7
  };
  for (int f = 0; f < 7; ++f) {
    Frames(1);
    EXPECT_EQ(Input::GetMouseButtonDown(0), expect[f].down) << "frame " << f + 1;
    EXPECT_EQ(Input::GetMouseButton(0), expect[f].held) << "frame " << f + 1;
    EXPECT_EQ(Input::GetMouseButtonUp(0), expect[f].up) << "frame " << f + 1;
  }
  EXPECT_EQ(Input::MousePosition(), Vec2(100, 200));
}

TEST_F(InputTest, EventsQueuedBetweenFramesApplyAtTheNextFrame) {
  InputEvent k;
  k.type = InputEvent::Type::KeyDown;
  k.key = Key::I;
  input.Push(k);
  EXPECT_FALSE(Input::GetKeyDown(Key::I));  // not before the frame begins
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::I));
  EXPECT_TRUE(Input::GetKey(Key::I));
  input.Push(k);  // a repeat while held is not a new press
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::I));
  k.type = InputEvent::Type::KeyUp;
  input.Push(k);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::I));
  EXPECT_FALSE(Input::GetKey(Key::I));
  // A press and release between two frames still shows the press and the release.
  InputEvent d{InputEvent::Type::PointerDown, 0, {5, 5}};
  // Both events land in one frame, so the edges are kept apart from the state: down and up both
  // read true, while held shows the state after the last event.
  InputEvent u{InputEvent::Type::PointerUp, 0, {5, 5}};
  input.Push(d);
  input.Push(u);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// The rows pin down the arithmetic. Stick 0.575 giving 0.5 fits a dead zone of 0.15 with the rest
// stretched to 1: (0.575 - 0.15) / 0.85 = 0.5. The stick (0.1, 0.05) has length 0.11 and falls
// inside it. W with D points along (1, 1), which at length 1 is 0.7071 each way.
TEST_F(InputTest, KeysAndStickMakeJoystickAxes) {
  struct Case {
    std::vector<Key> keys;
    Vec2 stick;
    Vec2 expect;
  } cases[] = {
      {{}, {0, 0}, {0, 0}},
      {{Key::W}, {0, 0}, {0, 1}},
      {{Key::Down}, {0, 0}, {0, -1}},
      {{Key::A, Key::Left}, {0, 0}, {-1, 0}},  // two keys of one direction count once
      {{Key::W, Key::D}, {0, 0}, {0.70710678f, 0.70710678f}},
      {{Key::W, Key::S}, {0, 0}, {0, 0}},
      {{}, {0.1f, 0.05f}, {0, 0}},  // inside the dead zone
      {{}, {1, 0}, {1, 0}},
      {{}, {0.575f, 0}, {0.5f, 0}},  // rescaled from the edge of the dead zone
      {{Key::D}, {1, 0}, {1, 0}},    // never longer than 1
  };
  for (const Case& c : cases) {
    // The cases share one input system, so each first releases every key. The releases are queued
    // ahead of the presses, so a key used by two cases in a row, such as W, still ends up held.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
      InputEvent up;
      up.type = InputEvent::Type::KeyUp;
      up.key = static_cast<Key>(k);
      input.Push(up);
    }
    for (Key k : c.keys) {
      InputEvent e;
      e.type = InputEvent::Type::KeyDown;
      e.key = k;
      input.Push(e);
    }
    InputEvent st;
    st.type = InputEvent::Type::GamepadStick;
    st.value = c.stick;
    input.Push(st);
    Frames(1);
    Vec2 a = Input::MoveAxes();
    EXPECT_NEAR(a.x, c.expect.x, 1e-4f) << c.keys.size() << " keys, stick " << c.stick.x;
    EXPECT_NEAR(a.y, c.expect.y, 1e-4f) << c.keys.size() << " keys, stick " << c.stick.x;
  }
}

TEST_F(InputTest, ScriptedDragMovesThePointerEvenly) {
  auto s = std::make_shared<ScriptedInput>();
  s->Drag(2, 6, {0, 0}, {40, 80});
  s->Key(4, Key::O);
  input.SetScript(s);
  // Frame 4 is halfway through the drag, (4 - 2) / (6 - 2) = 0.5, so the pointer stands at half of
  // (40, 80).
  Frames(4);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(20, 40));
  EXPECT_TRUE(Input::GetKeyDown(Key::O));
  Frames(2);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(40, 80));
  EXPECT_EQ(s->LastFrame(), 6);
}

TEST_F(InputTest, AScriptForgetsTheFramesItHasPlayed) {
  auto s = std::make_shared<ScriptedInput>();
  s->Drag(1, 2000, {0, 0}, {40, 80});  // an event every frame, as the automatic player gives
  input.SetScript(s);
  Frames(1000);
  EXPECT_LE(s->PendingFrames(), 1000u) << "only the frames still ahead are kept";
  Frames(1000);
  EXPECT_EQ(s->PendingFrames(), 0u);
  // LastFrame is the end of the script, not what remains of it: it stays 2000 with nothing
  // pending.
  EXPECT_EQ(s->LastFrame(), 2000);
  EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "the last frame's events were applied";
}

// InstallInput is not called here, so the static calls have no system to read and must fall back
// to false and a zero vector.
TEST(InputWithoutSystemTest, ReadsAsUntouched) {
  Engine e;
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(Key::F1));
  EXPECT_EQ(Input::MoveAxes(), Vec2(0));
}

}  // namespace
}  // namespace pt::test
