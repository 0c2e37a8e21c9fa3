/*
 * Runs coroutine routines and tweens on a test engine and checks on which frame each wait ends,
 * what stops a routine, and where tweens leave a transform. Runner's routines and its update hook
 * write to one log, so tests can check both how often and in what order things ran. Time moves
 * only when a test calls Frames, with 60 frames to a second at normal time scale. A routine runs
 * up to its first wait inside StartRoutine, and the scheduler resumes it during later frames.
 */
#include <gtest/gtest.h>

#include "platform/routine/Behaviour.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

using test::EngineTest;

struct Runner : Behaviour {
  std::vector<std::string> log;
  Routine WaitSeconds(float s) {
    log.push_back("begin");
    co_await WaitForSeconds{s};
    log.push_back("after");
  }
  // It logs before each wait, so the first entry appears at once and "done" comes n frames after
  // the start.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i));
      co_await NextFrame{};
    }
    log.push_back("done");
  }
  Routine AtEndOfFrame() {
    co_await EndOfFrame{};
    log.push_back("end-of-frame");
  }
  // The pointer is read again at each check, so the caller's flag must outlive the routine.
  Routine Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    log.push_back("ready");
  }
  Routine Immediate() {
    log.push_back("ran");
    co_return;
  }
  void OnUpdate() override { log.push_back("update"); }
};

class RoutineTest : public EngineTest {
 protected:
  Runner& MakeRunner() {
    auto& o = scene().CreateObject("runner");
    return o.AddComponent<Runner>();
  }
  long long Count(const Runner& r, const std::string& s) { return std::count(r.log.begin(), r.log.end(), s); }
};

TEST_F(RoutineTest, ZeroSecondWaitResumesOnTheNextFrame) {
  Runner& r = MakeRunner();
  Frames(1);
  r.StartRoutine(r.WaitSeconds(0));
  EXPECT_EQ(r.log.back(), "begin");  // runs at once up to its first wait
  EXPECT_EQ(Count(r, "after"), 0);
  Frames(1);
  EXPECT_EQ(Count(r, "after"), 1);
}

TEST_F(RoutineTest, SecondsFollowScaledGameTime) {
  struct Case {
    // One second of game time takes 60 divided by the scale in frames: 60, 120 and 30. Each count
    // is one less, and the two frames run afterwards leave one spare for rounding.
    float timeScale;
    int framesBefore;  // frames that must pass without resuming
  } cases[] = {{1.0f, 59}, {0.5f, 119}, {2.0f, 29}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.timeScale);
    auto& o = scene().CreateObject("runner");
    Runner& r = o.AddComponent<Runner>();
    engine->clock().TimeScale(c.timeScale);
    r.StartRoutine(r.WaitSeconds(1.0f));
    Frames(c.framesBefore);
    EXPECT_EQ(Count(r, "after"), 0);
    Frames(2);
    EXPECT_EQ(Count(r, "after"), 1);
    engine->clock().TimeScale(1);
  }
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndWaitUntil) {
  Runner& r = MakeRunner();
  Frames(1);
  r.StartRoutine(r.Frames(3));
  EXPECT_EQ(r.log.back(), "frame0");
  Frames(3);
  // OnUpdate logs in this frame too, so "done" being last shows that a routine waiting for the
  // next frame resumes after the update.
  EXPECT_EQ(r.log.back(), "done");
  r.log.clear();
  r.StartRoutine(r.AtEndOfFrame());
  Frames(1);
  EXPECT_EQ(r.log, (std::vector<std::string>{"update", "end-of-frame"}));
  bool flag = false;
  r.StartRoutine(r.Until(&flag));
  Frames(3);
  EXPECT_EQ(Count(r, "ready"), 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(Count(r, "ready"), 1);
  // A routine that never waits has finished by the time StartRoutine returns, so there is nothing
  // to stop later and the id is 0.
  EXPECT_EQ(r.StartRoutine(r.Immediate()), 0u);
}

TEST_F(RoutineTest, StoppingRoutines) {
  Runner& r = MakeRunner();
  auto id = r.StartRoutine(r.WaitSeconds(0.1f));
  r.StartRoutine(r.Frames(100));
  r.StopRoutine(id);
  // The stopped wait would have ended after about 6 frames, and 20 leaves ample room. Below, 120
  // more frames would likewise have completed the 100-frame routine.
  Frames(20);
  EXPECT_EQ(Count(r, "after"), 0);
  EXPECT_GT(Count(r, "frame5"), 0);
  r.StopAllRoutines();
  Frames(120);
  EXPECT_EQ(Count(r, "done"), 0);
  EXPECT_EQ(RoutineScheduler::Get().CountFor(r), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
  Runner& a = MakeRunner();
  Runner& b = MakeRunner();
  a.StartRoutine(a.WaitSeconds(0.5f));
  b.StartRoutine(b.WaitSeconds(0.5f));
  a.gameObject().SetActive(false);
  // Nothing reads b after this, since its object is destroyed. Its routine is checked through the
  // scheduler's total instead.
  scenes().Destroy(b.gameObject());
  Frames(60);
  EXPECT_EQ(Count(a, "after"), 0);
  a.gameObject().SetActive(true);
  Frames(60);
  EXPECT_EQ(Count(a, "after"), 0);  // stopped, not paused
  EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
  // Off and on again within one frame stops them too.
  Runner& c = MakeRunner();
  c.StartRoutine(c.WaitSeconds(0.5f));
  c.gameObject().SetActive(false);
  c.gameObject().SetActive(true);
  Frames(60);
  EXPECT_EQ(Count(c, "after"), 0);
}

TEST_F(RoutineTest, TweensReachEndValuesAndComplete) {
  auto& o = scene().CreateObject("o");
  int completed = 0;
  tween::Move(o.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  tween::Scale(o.transform(), Vec3(3), 0.5f);
  Frames(30);
  // Half of a linear one-second move to 10 is 5. One frame moves it about 0.17, so the tolerance
  // of 0.2 allows for being a single frame out.
  EXPECT_NEAR(o.transform().Position().x, 5, 0.2);
  EXPECT_EQ(o.transform().LocalScale(), Vec3(3));
  Frames(31);
  EXPECT_EQ(o.transform().Position(), Vec3(10, 0, 0));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(TweenManager::Get().Count(), 0u);
}

TEST_F(RoutineTest, KillWithAndWithoutComplete) {
  auto& o = scene().CreateObject("o");
  int completed = 0;
  tween::Move(o.transform(), {4, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Frames(10);
  // Killing with completion returns the number of tweens killed, jumps to the end value and fires
  // the callback straight away, without another frame.
  EXPECT_EQ(tween::Kill(o, true), 1);
  EXPECT_EQ(o.transform().Position(), Vec3(4, 0, 0));
  EXPECT_EQ(completed, 1);
  tween::Move(o.transform(), {8, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Frames(10);
  Vec3 mid = o.transform().Position();
  // Without completion the object stays where it was and the callback is dropped, so the counter
  // keeps the 1 from the first tween.
  tween::Kill(o, false);
  Frames(60);
  EXPECT_EQ(o.transform().Position(), mid);
  EXPECT_EQ(completed, 1);
}

TEST_F(RoutineTest, PunchAndJumpReturnToTheirBase) {
  auto& o = scene().CreateObject("o");
  o.transform().LocalScale(Vec3(2));
  tween::PunchScale(o.transform(), Vec3(0.4f), 1.0f, 5, 0.5f);
  float maxSeen = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // A punch swings around the base scale of 2, so the largest value has to be sampled every
    // frame; looking at the end alone would show no movement.
    maxSeen = std::max(maxSeen, o.transform().LocalScale().x);
  }
  EXPECT_GT(maxSeen, 2.1f);
  Frames(31);
  EXPECT_EQ(o.transform().LocalScale(), Vec3(2));

  auto& box = scene().CreateObject("box");
  tween::Jump(box.transform(), {6, 0, 0}, 1.0f, 1, 1.0f);
  float peak = 0;
  for (int i = 0; i < 61; ++i) {
    Frames(1);
    peak = std::max(peak, box.transform().Position().y);
  }
  // The height is sampled once per frame and may miss the exact top, hence the tolerance. The
  // landing point is compared exactly.
  EXPECT_NEAR(peak, 1.0f, 0.05f);
  EXPECT_EQ(box.transform().Position(), Vec3(6, 0, 0));
}

TEST_F(RoutineTest, TweenOfDestroyedObjectStopsSilently) {
  auto& o = scene().CreateObject("o");
  int completed = 0;
  tween::Move(o.transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
  // The object goes before the tween has run a single frame. The tween must be removed without
  // touching the transform or reporting completion.
  scenes().Destroy(o);
  Frames(60);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(TweenManager::Get().Count(), 0u);
}

}  // namespace
}  // namespace pt
