#pragma once
// Figures of one run, written as JSON at exit by --report.
#include <string>
#include <vector>

namespace pt {

// One level scene's stay, from its load to the next load (or the end of the run).
struct LevelRun {
  std::string scene;
  double gameSeconds = 0;
  bool completed = false;       // the exit gate was reached
  int coinsEarned = 0;          // the sum of the coin increases in the level
  int carsRescued = 0, busesRescued = 0, petsRescued = 0, passengersRescued = 0, suppliesDelivered = 0,
      planesLanded = 0, planesDeparted = 0;
  int upgradesBought = 0;
  int vehiclesAtPeak = 0;       // most non-player vehicles in the level at once (sampled each second)
  std::vector<double> frameCostMs;
  double peakMemoryMB = 0;      // of the process when the level ended
  // Rendering, over every frame of the level: most draw calls and triangles in one frame (headless
  // the null renderer counts them too, without the imprint's passes), and whether the frames were
  // drawn on a GPU (then the frame cost is the rendered frame's cost).
  int drawCallsMax = 0, trianglesMax = 0;
  bool rendered = false;
};

struct RunReport {
  long long frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::vector<double> frameCostMs;  // wall cost of each frame's work
  std::string scene;
  int drawCalls = 0;  // of the last frame
  int triangles = 0;
  int drawCallsMax = 0, trianglesMax = 0;  // most in any frame of the run
  std::vector<LevelRun> levels;  // every level scene the run played, in order
  // Writes the figures; false (with a message) if the file cannot be written.
  bool Write(const std::string& path, std::string& error) const;
};

// Peak resident memory of this process in megabytes.
double PeakMemoryMB();

}  // namespace pt
