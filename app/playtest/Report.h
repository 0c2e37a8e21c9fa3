#pragma once
// Figures of one run, written as JSON at exit by --report.
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// The frame costs of a run or of one level in constant memory: a histogram of logarithmic bins
// 1 % wide from 1 us to 100 s, so a median or p99 is read to within 1 % however long the run
// (a list of every frame grew by about 1 MB per 1,000 game seconds).
class FrameCosts {
 public:
  void Add(double ms);
  long long Count() const { return count_; }
  // The value below which a share p of the frames lie (the ceil(p * n)-th smallest), as its
  // bin's centre, kept within the smallest and largest cost seen. 0 without frames.
  double Percentile(double p) const;
  double Max() const { return count_ ? max_ : 0.0; }

  static constexpr double kLowestMs = 1e-3;
  static constexpr double kBinRatio = 1.01;
  static constexpr int kBins = 1852;  // up to 1e-3 * 1.01^1852 ms, just over 100 s

 private:
  std::vector<uint32_t> bins_;  // allocated by the first Add
  long long count_ = 0;
  double min_ = 0, max_ = 0;
};

// One level scene's stay, from its load to the next load (or the end of the run).
struct LevelRun {
  std::string scene;
  double gameSeconds = 0;
  bool completed = false;  // the exit gate was reached
  int coinsEarned = 0;     // the sum of the coin increases in the level
  int carsRescued = 0, busesRescued = 0, petsRescued = 0, passengersRescued = 0, suppliesDelivered = 0,
      planesLanded = 0, planesDeparted = 0;
  int upgradesBought = 0;
  int vehiclesAtPeak = 0;  // most non-player vehicles in the level at once (sampled each second)
  FrameCosts frameCostMs;
  FrameCosts autoplayMs;    // the automatic player's turn before each frame (--autoplay)
  double peakMemoryMB = 0;  // of the process when the level ended
  // Rendering, over the frames of the level that were drawn: most draw calls and triangles in one
  // frame (headless the null renderer counts them too, colour-batched as a drawn frame, without
  // the imprint's passes, the snow surfaces and the scale-up, in one frame of every
  // RunReport::drawSampledEvery only), and whether the frames were drawn on a GPU (then the frame
  // cost is the rendered frame's cost).
  int drawCallsMax = 0, trianglesMax = 0;
  bool rendered = false;
};

struct RunReport {
  long long frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  FrameCosts frameCostMs;  // wall cost of each frame's work
  FrameCosts autoplayMs;   // wall cost of the automatic player's turn before each frame
  // Headless, one frame in this many is prepared for drawing and counted (1: every frame).
  int drawSampledEvery = 1;
  std::string scene;
  int drawCalls = 0;  // of the last frame
  int triangles = 0;
  int drawCallsMax = 0, trianglesMax = 0;  // most in any frame of the run
  std::vector<LevelRun> levels;            // every level scene the run played, in order
  bool screenPlayer = false;               // --autoplay=screen played: each level's time is its figure
  // Writes the figures; false (with a message) if the file cannot be written.
  bool Write(const std::string& path, std::string& error) const;
};

// Peak resident memory of this process in megabytes.
double PeakMemoryMB();

}  // namespace pt
