/*
 * Gathers frame costs into a histogram and writes a run's figures as JSON. FrameCosts::Add sorts
 * each cost into a bin, and Percentile walks the bins to read a share back, which Costs uses for
 * every cost block in the report. RunReport::Write builds the whole document in memory before it
 * opens the file.
 */
#include "app/playtest/Report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SafeFile.h"
#include "platform/data/Json.h"

namespace pt {

// A high-water mark that does not fall, so a later level's figure includes the peaks of earlier
// ones.
double PeakMemoryMB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void FrameCosts::Add(double ms) {
  if (bins_.empty()) bins_.assign(kBins, 0);
  int bin = 0;
  // The bin is the number of 1 % steps above the lowest cost: 1 ms gives ln(1000) / ln(1.01),
  // about 694.2, so bin 694. Costs at or below kLowestMs stay in bin 0, and those past the top
  // share the last bin.
  if (ms > kLowestMs) bin = std::min(kBins - 1, static_cast<int>(std::log(ms / kLowestMs) / std::log(kBinRatio)));
  ++bins_[static_cast<size_t>(bin)];
  // The first cost sets both bounds, as otherwise the initial 0 would remain the minimum.
  min_ = count_ ? std::min(min_, ms) : ms;
  max_ = count_ ? std::max(max_, ms) : ms;
  ++count_;
}

double FrameCosts::Percentile(double p) const {
  if (count_ == 0) return 0;
  // For 50 frames and p = 0.99 the rank is ceil(49.5) = 50, the largest. The clamp below makes p =
  // 0 mean the smallest.
  long long k = static_cast<long long>(std::ceil(p * static_cast<double>(count_)));
  k = std::clamp<long long>(k, 1, count_);
  long long seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += bins_[static_cast<size_t>(i)];
    // Keeping the bin's centre within the seen range makes a single frame report its exact cost.
    if (seen >= k) return std::clamp(kLowestMs * std::pow(kBinRatio, i + 0.5), min_, max_);
  }
  return max_;
}

namespace {
Json Costs(const FrameCosts& c) {
  return {{"median", c.Percentile(0.5)}, {"p99", c.Percentile(0.99)}, {"max", c.Max()}};
}
// Null when nothing was measured (a run without the automatic player).
Json CostsIfAny(const FrameCosts& c) { return c.Count() ? Costs(c) : Json(nullptr); }
}  // namespace

bool RunReport::Write(const std::string& path, std::string& error) const {
  Json j;
  j["frames"] = frames;
  j["gameSeconds"] = gameSeconds;
  j["wallSeconds"] = wallSeconds;
  j["frameCostMs"] = Costs(frameCostMs);
  j["autoplayMs"] = CostsIfAny(autoplayMs);
  j["peakMemoryMB"] = PeakMemoryMB();
  j["scene"] = scene;
  j["drawCalls"] = drawCalls;
  j["triangles"] = triangles;
  j["drawCallsMax"] = drawCallsMax;
  j["trianglesMax"] = trianglesMax;
  j["drawSampledEvery"] = drawSampledEvery;
  // Set up front so that a run without levels still writes an empty array.
  j["levels"] = Json::array();
  for (const LevelRun& l : levels) {
    Json e;
    e["scene"] = l.scene;
    e["gameSeconds"] = l.gameSeconds;
    e["completed"] = l.completed;
    e["coinsEarned"] = l.coinsEarned;
    e["rescues"] = {{"cars", l.carsRescued},
                    {"buses", l.busesRescued},
                    {"pets", l.petsRescued},
                    {"passengers", l.passengersRescued},
                    {"supplies", l.suppliesDelivered},
                    {"planesLanded", l.planesLanded},
                    {"planesDeparted", l.planesDeparted}};
    e["upgradesBought"] = l.upgradesBought;
    e["vehiclesAtPeak"] = l.vehiclesAtPeak;
    // Must be set before renderedFrameMs, which copies it from e.
    e["frameCostMs"] = Costs(l.frameCostMs);
    e["autoplayMs"] = CostsIfAny(l.autoplayMs);
    e["peakMemoryMB"] = l.peakMemoryMB;
    e["drawCallsMax"] = l.drawCallsMax;
    e["trianglesMax"] = l.trianglesMax;
    // The rendered frame's cost: the frame cost of a run that draws (a window or --screenshot).
    e["renderedFrameMs"] = l.rendered ? e["frameCostMs"] : Json(nullptr);
    // The time the player that sees only the screen took for the level.
    e["screenPlayerSeconds"] = screenPlayer ? Json(l.gameSeconds) : Json(nullptr);
    j["levels"].push_back(e);
  }
  OutputFile out;
  if (!out.Open(path, error)) {
    error = "--report: " + error;
    return false;
  }
  out.Write(j.dump(2) + "\n");
  // The report counts as written only once Commit succeeds, so its failure is returned like a
  // failed Open.
  if (!out.Commit(error)) {
    error = "--report: " + error;
    return false;
  }
  return true;
}

}  // namespace pt
