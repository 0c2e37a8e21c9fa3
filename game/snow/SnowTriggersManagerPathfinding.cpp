#include "game/snow/SnowTriggersManagerPathfinding.h"

#include "game/flow/GameManager.h"
#include "game/snow/SnowCells.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

void SnowTriggersManagerPathfinding::SnowTrigger::Reflect(Fields<SnowTrigger>& f) {
  f.Field("col", &SnowTrigger::col)
      .Field("snowAmount", &SnowTrigger::snowAmount)
      .Field("snowHardness", &SnowTrigger::snowHardness)
      .Field("occupiedCount", &SnowTrigger::occupiedCount);
}

SnowTriggersManagerPathfinding::SnowTriggersManagerPathfinding() {
  grid.expand = [this](std::string& error) { return ExpandGrid(error); };
}

void SnowTriggersManagerPathfinding::Reflect(Fields<SnowTriggersManagerPathfinding>& f) {
  using S = SnowTriggersManagerPathfinding;
  f.Field("clearedPercent", &S::clearedPercent)
      .Field("maxSnowAmount", &S::maxSnowAmount)
      .Field("maxSnowHardness", &S::maxSnowHardness)
      .Field("regenerationSpeed", &S::regenerationSpeed)
      .Field("areaWidth", &S::areaWidth)
      .Field("areaLength", &S::areaLength)
      .Field("triggerScale", &S::triggerScale)
      .Field("space", &S::space)
      .Field("navmeshObstacles", &S::navmeshObstacles)
      .Field("snowTriggers", &S::snowTriggers)
      .Field("grid", &S::grid);
}

bool SnowTriggersManagerPathfinding::ExpandGrid(std::string& error) {
  if (!snowTriggers.empty() || !navmeshObstacles.empty()) {
    error = "a field has either a grid or snowTriggers and navmeshObstacles lists, not both";
    return false;
  }
  if (!CheckSnowLayout(areaWidth, areaLength, space, triggerScale, error)) return false;
  std::vector<SnowCellDesc> cells;
  if (!SnowGridCells(grid, areaWidth, areaLength, cells, error)) return false;
  for (size_t i = 0; i < grid.amounts.size(); ++i) {
    if (grid.amounts[i] > maxSnowAmount) {
      error = "amounts item " + std::to_string(i) + " is above maxSnowAmount";
      return false;
    }
  }
  // Obstacle squares tile the grid in world units, so no path slips between the spheres.
  Vec3 scale = transform().LossyScale();
  Vec3 square{space * scale.x, 2.0f, space * scale.z};
  snowTriggers.reserve(cells.size());
  navmeshObstacles.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    float amount = grid.amounts.empty() ? maxSnowAmount : grid.amounts[i];
    SphereCollider& col = CreateSnowCell(gameObject(), cells[i], space, triggerScale, false);
    auto& obstacle = col.gameObject().AddComponent<NavObstacle>();
    obstacle.size = square;
    obstacle.Enabled(amount >= kSnowClearThreshold);
    SnowTrigger cell;
    cell.col = &col;
    cell.snowAmount = amount;
    cell.snowHardness = SnowHardnessFor(amount, maxSnowAmount, maxSnowHardness);
    snowTriggers.push_back(cell);
    navmeshObstacles.push_back(&obstacle);
  }
  RebuildCellIndex();
  return true;
}

void SnowTriggersManagerPathfinding::RebuildCellIndex() { duplicateCells_ = snow_detail::StampCellIndexes(snowTriggers); }

void SnowTriggersManagerPathfinding::OnCreate() {
  clearedTriggerCount_ = 0;
  RebuildCellIndex();
  if (navmeshObstacles.size() != snowTriggers.size())
    log::Error("object \"" + gameObject().Name() + "\", SnowTriggersManagerPathfinding: " +
               std::to_string(snowTriggers.size()) + " snowTriggers but " + std::to_string(navmeshObstacles.size()) +
               " navmeshObstacles; cells without an obstacle do not block navigation");
}

void SnowTriggersManagerPathfinding::SetObstacle(size_t i, bool on) {
  if (i >= navmeshObstacles.size()) return;
  if (NavObstacle* ob = navmeshObstacles[i].Get()) ob->Enabled(on);
}

float SnowTriggersManagerPathfinding::SnowOn(Collider& collider) {
  const int i = snow_detail::FindCell(snowTriggers, collider);
  return i < 0 ? 0.0f : snowTriggers[static_cast<size_t>(i)].snowAmount;
}

SnowCollectResult SnowTriggersManagerPathfinding::CollectSnow(Collider& collider) {
  int i = snow_detail::FindCell(snowTriggers, collider);
  if (i < 0) return {0, 0};
  SnowTrigger& cell = snowTriggers[i];
  SnowCollectResult result{cell.snowAmount, cell.snowHardness};
  cell.occupiedCount += 1;
  if (cell.snowAmount != 0) changes_.Note(static_cast<uint32_t>(i));
  cell.snowAmount = 0;
  cell.snowHardness = 1;
  SetObstacle(static_cast<size_t>(i), false);
  if (result.amount >= kSnowClearThreshold) {
    cell.counted = true;
    ++clearedTriggerCount_;
    clearedPercent = static_cast<float>(clearedTriggerCount_) / static_cast<float>(snowTriggers.size());
    if (GameManager* gm = GameManager::instance.Get()) gm->SnowTriggerCleared();
  }
  return result;
}

SnowTriggersManagerPathfinding* SnowTriggersManagerPathfinding::FieldOf(const Collider& cell) {
  GameObject* parent = cell.gameObject().Parent();
  return parent ? parent->GetComponent<SnowTriggersManagerPathfinding>() : nullptr;
}

void SnowTriggersManagerPathfinding::FreeupCollider(Collider& collider) {
  snow_detail::FreeCells(snowTriggers, collider, duplicateCells_);
}

void SnowTriggersManagerPathfinding::Regrow(float dt) {
  if (regenerationSpeed == 0.0f) return;
  const float g = regenerationSpeed * dt;
  const float maxAmount = maxSnowAmount, maxHardness = maxSnowHardness;
  SnowTrigger* cells = snowTriggers.data();
  const size_t n = snowTriggers.size();
  for (size_t i = 0; i < n; ++i) {
    SnowTrigger& c = cells[i];
    if (c.snowAmount >= maxAmount || c.occupiedCount > 0) continue;
    if (c.snowAmount < kSnowClearThreshold && c.snowAmount + g >= kSnowClearThreshold) {
      // Deep again: blocks navigation and, if it was counted, no longer counts as cleared.
      if (c.counted) {
        c.counted = false;
        --clearedTriggerCount_;
        clearedPercent = static_cast<float>(clearedTriggerCount_) / static_cast<float>(n);
      }
      SetObstacle(i, true);
    }
    c.snowAmount += g;
    c.snowHardness = SnowHardnessFor(c.snowAmount, maxAmount, maxHardness);
    changes_.Note(static_cast<uint32_t>(i));
  }
}

void SnowTriggersManagerPathfinding::OnUpdate() { Regrow(Engine::Current().clock().DeltaTime()); }

}  // namespace pt
