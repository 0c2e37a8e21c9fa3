#pragma once
// Figures of one run, written as JSON at exit by --report.
#include <string>
#include <vector>

namespace pt {

struct RunReport {
  long long frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::vector<double> frameCostMs;  // wall cost of each frame's work
  std::string scene;
  int drawCalls = 0;  // of the last frame
  int triangles = 0;
  // Writes the figures; false (with a message) if the file cannot be written.
  bool Write(const std::string& path, std::string& error) const;
};

// Peak resident memory of this process in megabytes.
double PeakMemoryMB();

}  // namespace pt
