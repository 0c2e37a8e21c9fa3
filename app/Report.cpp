/*
 * Turns the figures gathered over a run into one JSON document and saves it with two-space
 * indentation. Write builds the whole document in memory before it opens the file, taking the
 * sorted frame cost figures from Percentile and the process's memory from PeakMemoryMB at that
 * moment. Each level gets an entry of its own, with its frame costs in the same shape as the
 * run's.
 */
#include "app/Report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/data/Json.h"

namespace pt {

// ru starts zeroed, so a failed getrusage reads as 0 MB.
double PeakMemoryMB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

namespace {
// Nearest-rank percentile on its own sorted copy, so the caller's samples keep their order. With
// 10 samples, p = 0.5 gives rank ceil(5) = 5 and so index 4, while p = 0.99 gives rank 10 and
// index 9, the largest.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t idx = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) ;
  idx = idx == 0 ? 0 : idx - 1;
  return v[std::min(idx, v.size() - 1)];
}
}  // namespace

bool RunReport::Write(const std::string& path, std::string& error) const {
  Json j;
  j["frames"] = frames;
  j["gameSeconds"] = gameSeconds;
  j["wallSeconds"] = wallSeconds;
  j["frameCostMs"] = {{"median", Percentile(frameCostMs, 0.5)},
                      {"p99", Percentile(frameCostMs, 0.99)},
                      {"max", frameCostMs.empty() ? 0.0 : *std::max_element(frameCostMs.begin(), frameCostMs.end())}};
  j["peakMemoryMB"] = PeakMemoryMB();
  j["scene"] = scene;
  j["drawCalls"] = drawCalls;
  j["triangles"] = triangles;
  j["drawCallsMax"] = drawCallsMax;
  j["trianglesMax"] = trianglesMax;
  // Set even without levels, so that the key holds an empty list rather than null.
  j["levels"] = Json::array();
  for (const LevelRun& l : levels) {
    Json e;
    e["scene"] = l.scene;
    e["gameSeconds"] = l.gameSeconds;
    e["completed"] = l.completed;
    e["coinsEarned"] = l.coinsEarned;
    e["rescues"] = {{"cars", l.carsRescued},          {"buses", l.busesRescued},
                    {"pets", l.petsRescued},          {"passengers", l.passengersRescued},
                    {"supplies", l.suppliesDelivered}, {"planesLanded", l.planesLanded},
                    {"planesDeparted", l.planesDeparted}};
    e["upgradesBought"] = l.upgradesBought;
    e["vehiclesAtPeak"] = l.vehiclesAtPeak;
    e["frameCostMs"] = {{"median", Percentile(l.frameCostMs, 0.5)},
                        {"p99", Percentile(l.frameCostMs, 0.99)},
                        {"max", l.frameCostMs.empty() ? 0.0 : *std::max_element(l.frameCostMs.begin(), l.frameCostMs.end())}};
    e["peakMemoryMB"] = l.peakMemoryMB;
    e["drawCallsMax"] = l.drawCallsMax;
    e["trianglesMax"] = l.trianglesMax;
    // The rendered frame's cost: the frame cost of a run that draws (a window or --screenshot).
    e["renderedFrameMs"] = l.rendered ? e["frameCostMs"] : Json(nullptr);
    j["levels"].push_back(e);
  }
  std::ofstream out(path);
  if (!out) {
    error = "--report: cannot write " + path;
    return false;
  }
  out << j.dump(2) << "\n";
  if (!out) {
    error = "--report: cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace pt
