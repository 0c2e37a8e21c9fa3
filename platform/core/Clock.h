#pragma once
// Game time. The frame loop hands times in; nothing here reads the wall clock.

namespace pt {

class Clock {
 public:
  // Advances one frame by an unscaled real frame time (seconds).
  void BeginFrame(double unscaledDelta);
  // Advances game time by one fixed step (done by the frame loop between frames' updates).
  void BeginFixedStep();

  double Time() const { return time_; }  // scaled game seconds since start
  double UnscaledTime() const { return unscaledTime_; }
  float DeltaTime() const { return inFixed_ ? fixedDelta_ * timeScale_ : delta_; }
  float UnscaledDeltaTime() const { return unscaledDelta_; }
  float FixedDeltaTime() const { return fixedDelta_; }  // unscaled fixed step length
  void FixedDeltaTime(float v) { fixedDelta_ = v; }
  double FixedTime() const { return fixedTime_; }
  float TimeScale() const { return timeScale_; }
  void TimeScale(float v);  // not below 0
  long long FrameCount() const { return frame_; }
  bool InFixedStep() const { return inFixed_; }
  void SetInFixedStep(bool v) { inFixed_ = v; }
  // Longest frame time fed to game time, so a stall does not leap the simulation.
  float MaximumDeltaTime() const { return maxDelta_; }
  void MaximumDeltaTime(float v) { maxDelta_ = v; }

 private:
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, timeScale_ = 1, maxDelta_ = 1.0f / 3.0f;
  long long frame_ = 0;
  bool inFixed_ = false;
};

}  // namespace pt
