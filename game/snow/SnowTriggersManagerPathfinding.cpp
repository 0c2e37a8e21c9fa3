/*
 * Ties snow depth to navigation and to the cleared count. CollectSnow empties a cell through
 * cells_, opens its obstacle and, if enough snow was taken, counts it and tells the game manager;
 * Regrow undoes the obstacle and the count once the cell is deep again. Obstacles and cells are
 * parallel lists joined by index, and each cell's counted flag records whether it has a count to
 * give back.
 */
#include "game/snow/SnowTriggersManagerPathfinding.h"

#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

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
  // Both lists must start empty, because the callback below appends obstacles and entry i has to
  // belong to cell i.
  if (!snowTriggers.empty() || !navmeshObstacles.empty()) {
    error = "a field has either a grid or snowTriggers and navmeshObstacles lists, not both";
    return false;
  }
  // Obstacle squares tile the grid in world units, so no path slips between the spheres.
  Vec3 scale = transform().LossyScale();
  // With space 2.5 and a scale of 1 the squares are 2.5 wide and meet edge to edge, while spheres
  // of diameter 2 leave gaps of 0.5.
  Vec3 square{space * scale.x, 2.0f, space * scale.z};
  return cells_.ExpandGrid(gameObject(), grid, areaWidth, areaLength, error,
                           [&](SphereCollider& col, const SnowTrigger& cell) {
                             auto& obstacle = col.gameObject().AddComponent<NavObstacle>();
                             obstacle.size = square;
                             obstacle.Enabled(cell.snowAmount >= kSnowClearThreshold);
                             navmeshObstacles.push_back(&obstacle);
                           });
}

void SnowTriggersManagerPathfinding::OnCreate() {
  clearedTriggerCount_ = 0;
  RebuildCellIndex();
  if (navmeshObstacles.size() != snowTriggers.size())
    log::Error("object \"" + gameObject().Name() + "\", SnowTriggersManagerPathfinding: " +
               std::to_string(snowTriggers.size()) + " snowTriggers but " + std::to_string(navmeshObstacles.size()) +
               " navmeshObstacles; cells without an obstacle do not block navigation");
}

void SnowTriggersManagerPathfinding::SetObstacle(size_t i, bool on) {
  // OnCreate only logs lists of unequal length, so a cell past the end of the obstacles is skipped
  // here.
  if (i >= navmeshObstacles.size()) return;
  if (NavObstacle* ob = navmeshObstacles[i].Get()) ob->Enabled(on);
}

void SnowTriggersManagerPathfinding::Count(int32_t delta) {
  clearedTriggerCount_ += delta;
  // Both callers act on a cell in the list, so the size is at least 1; 5 cleared cells of 2500
  // give 0.002.
  clearedPercent = static_cast<float>(clearedTriggerCount_) / static_cast<float>(snowTriggers.size());
}

float SnowTriggersManagerPathfinding::SnowOn(Collider& collider) { return cells_.AmountOf(collider); }

SnowCollectResult SnowTriggersManagerPathfinding::CollectSnow(Collider& collider) {
  int i = -1;
  SnowCollectResult result = cells_.Collect(collider, i);
  if (i < 0) return result;
  SetObstacle(static_cast<size_t>(i), false);
  // A cell with less snow still has its obstacle opened but adds nothing, so driving again over a
  // cell just emptied reports no second clearing.
  if (result.amount >= kSnowClearThreshold) {
    snowTriggers[static_cast<size_t>(i)].counted = true;
    Count(+1);
    if (GameManager* gm = GameManager::instance.Get()) gm->SnowTriggerCleared();
  }
  return result;
}

SnowTriggersManagerPathfinding* SnowTriggersManagerPathfinding::FieldOf(const Collider& cell) {
  GameObject* parent = cell.gameObject().Parent();
  return parent ? parent->GetComponent<SnowTriggersManagerPathfinding>() : nullptr;
}

void SnowTriggersManagerPathfinding::FreeupCollider(Collider& collider) { cells_.Free(collider); }

void SnowTriggersManagerPathfinding::Regrow(float dt) {
  cells_.Regrow(dt, [this](size_t i, SnowTrigger& c) {
    // Deep again: blocks navigation and, if it was counted, no longer counts as cleared.
    if (c.counted) {
      c.counted = false;
      Count(-1);
    }
    // Outside the counted test because CollectSnow also opens the obstacles of cells it did not
    // count.
    SetObstacle(i, true);
  });
}

void SnowTriggersManagerPathfinding::OnUpdate() { Regrow(Engine::Current().clock().DeltaTime()); }

}  // namespace pt
