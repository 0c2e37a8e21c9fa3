#pragma once
// Collects the per-level figures of a run for --report: watches the active scene after every
// frame and reads the level's game manager (its counters and coin increases) and the progress
// record's upgrade levels.
#include <string>

#include "app/playtest/Report.h"

namespace pt {

class Engine;

class LevelFigures {
 public:
  // After each frame, with that frame's cost, the automatic player's cost before it (negative
  // without one) and the renderer's figures of the frame (draw calls, triangles; drawn: the frame
  // was prepared, so the figures are its own; rendered: drawn on a GPU).
  struct FrameRender {
    int drawCalls = 0, triangles = 0;
    bool drawn = true;
    bool rendered = false;
  };
  void AfterFrame(Engine& engine, double frameCostMs, double autoplayMs, const FrameRender& render, RunReport& report);
  // At the end of the run: closes the level being played.
  void Finish(RunReport& report);
  // Levels whose exit has been reached so far in the run.
  int Completed(const RunReport& report) const;

 private:
  void Close(RunReport& report);
  bool open_ = false;
  LevelRun current_;
  double startTime_ = 0, lastTime_ = 0;
  int upgradesAtStart_ = 0, upgradesNow_ = 0;
  static constexpr int kCountEveryFrames = 60;
  int framesSinceCount_ = kCountEveryFrames;  // the first frame of a level counts
};

}  // namespace pt
