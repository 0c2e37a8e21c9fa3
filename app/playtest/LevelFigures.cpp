/*
 * Turns per-frame readings into one LevelRun per level scene. AfterFrame opens an entry on the
 * first frame that has a GameManager, refreshes it each frame, and closes it once the active
 * scene's name changes. Close works from values kept on earlier frames, since the level's own
 * objects may be gone by then. Finish must run at the end, or the level still open is missing from
 * the report.
 */
#include "app/playtest/LevelFigures.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {
// Levels bought on the three tracks (an index of -1 means none).
int UpgradeCount() {
  // Indices of -1, 0 and 2 count as 0 + 1 + 3 = 4 levels. Without a record the count is 0.
  const SaveGameData* d = SaveManager::data.get();
  return d ? (d->currentSpeedLevel + 1) + (d->currentPlowLevel + 1) + (d->currentTruckLevel + 1) : 0;
}
}  // namespace

void LevelFigures::AfterFrame(Engine& engine, double frameCostMs, double autoplayMs, const FrameRender& render,
                              RunReport& report) {
  if (autoplayMs >= 0) report.autoplayMs.Add(autoplayMs);
  if (render.drawn) {
    report.drawCallsMax = std::max(report.drawCallsMax, render.drawCalls);
    report.trianglesMax = std::max(report.trianglesMax, render.triangles);
  }
  GameManager* gm = GameManager::instance.Get();
  const std::string scene = engine.scenes().ActiveSceneName();
  // Comes before the manager check, so that leaving a level for a scene without a GameManager also
  // ends its entry.
  if (open_ && scene != current_.scene) Close(report);
  if (!gm) return;  // not a level scene (the boot scene)
  const double now = engine.clock().Time();
  if (!open_) {
    open_ = true;
    current_ = LevelRun{};
    current_.scene = scene;
    startTime_ = now;
    upgradesAtStart_ = UpgradeCount();
    framesSinceCount_ = kCountEveryFrames;
  }
  current_.frameCostMs.Add(frameCostMs);
  if (autoplayMs >= 0) current_.autoplayMs.Add(autoplayMs);
  if (render.drawn) {
    current_.drawCallsMax = std::max(current_.drawCallsMax, render.drawCalls);
    current_.trianglesMax = std::max(current_.trianglesMax, render.triangles);
  }
  current_.rendered = current_.rendered || render.rendered;
  lastTime_ = now;
  // Stays true once seen, whereas the counters below are overwritten each frame and so end at
  // their last reading.
  current_.completed = current_.completed || gm->levelCompleted;
  current_.coinsEarned = gm->currentLevelMoney;
  current_.carsRescued = gm->rescuedCars;
  current_.busesRescued = gm->rescuedBuses;
  current_.petsRescued = gm->rescuedPets;
  current_.passengersRescued = gm->rescuedPassengers;
  current_.suppliesDelivered = gm->suppliesDelivered;
  current_.planesLanded = gm->planesLanded;
  current_.planesDeparted = gm->planesDeparted;
  upgradesNow_ = UpgradeCount();
  // Starting at 60, the counter passes the limit on the level's first frame and is reset, so
  // vehicles are counted on frames 1, 61, 121 and so on.
  if (++framesSinceCount_ >= kCountEveryFrames) {
    framesSinceCount_ = 0;
    const int vehicles = static_cast<int>(NPCCarControllerPathfinding::EnabledVehicles().size());
    current_.vehiclesAtPeak = std::max(current_.vehiclesAtPeak, vehicles);
  }
}

void LevelFigures::Close(RunReport& report) {
  if (!open_) return;
  current_.gameSeconds = lastTime_ - startTime_;
  current_.upgradesBought = upgradesNow_ - upgradesAtStart_;
  current_.peakMemoryMB = PeakMemoryMB();
  // The entry is moved out, so current_ is replaced with a fresh one before it is used again.
  report.levels.push_back(std::move(current_));
  current_ = LevelRun{};
  open_ = false;
}

void LevelFigures::Finish(RunReport& report) { Close(report); }

int LevelFigures::Completed(const RunReport& report) const {
  // The open level is not in report.levels until Close, so it is added here without being counted
  // twice.
  int n = open_ && current_.completed ? 1 : 0;
  for (const LevelRun& l : report.levels) n += l.completed ? 1 : 0;
  return n;
}

}  // namespace pt
