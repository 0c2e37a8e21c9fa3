/*
 * Keeps a list of snow cells that are emptied through their colliders and grow back frame by
 * frame. The list is filled from a compact grid at load, read directly from scene data, or laid
 * out afresh by GenerateTriggers. CollectSnow and Regrow work on the same entries: collecting
 * raises a cell's occupancy, and Regrow passes over it while that count is above zero. Changed
 * amounts are noted in changes_ by cell index, so code that adds, drops or reorders entries has to
 * rebuild the index.
 */
#include "game/snow/SnowTriggersManager.h"

#include "game/snow/SnowCells.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

void SnowTriggersManager::SnowTrigger::Reflect(Fields<SnowTrigger>& f) {
  f.Field("col", &SnowTrigger::col)
      .Field("snowAmount", &SnowTrigger::snowAmount)
      .Field("snowHardness", &SnowTrigger::snowHardness)
      .Field("occupiedCount", &SnowTrigger::occupiedCount);
}

SnowTriggersManager::SnowTriggersManager() {
  // The callback holds this object's address. The grid's load fixup calls it after the layout
  // fields have been read, whatever their order in the file.
  grid.expand = [this](std::string& error) { return ExpandGrid(error); };
}

void SnowTriggersManager::Reflect(Fields<SnowTriggersManager>& f) {
  using S = SnowTriggersManager;
  f.Field("maxSnowAmount", &S::maxSnowAmount)
      .Field("maxSnowHardness", &S::maxSnowHardness)
      .Field("regenerationSpeed", &S::regenerationSpeed)
      .Field("areaWidth", &S::areaWidth)
      .Field("areaLength", &S::areaLength)
      .Field("triggerScale", &S::triggerScale)
      .Field("space", &S::space)
      .Field("snowTriggers", &S::snowTriggers)
      .Field("grid", &S::grid)
      .Action("GenerateTriggers", &S::GenerateTriggers)
      .Action("ResetValues", &S::ResetValues)
      .Action("ToggleRenderers", &S::ToggleRenderers)
      .Action("CleanTriggersList", &S::CleanTriggersList);
}

void SnowTriggersManager::RebuildCellIndex() { duplicateCells_ = snow_detail::StampCellIndexes(snowTriggers); }

// Covers cells that came from a snowTriggers list in scene data, which do not pass through
// ExpandGrid.
void SnowTriggersManager::OnCreate() { RebuildCellIndex(); }

bool SnowTriggersManager::ExpandGrid(std::string& error) {
  if (!snowTriggers.empty()) {
    error = "a field has either a grid or a snowTriggers list, not both";
    return false;
  }
  // All checks, the one on amounts included, come before the first CreateSnowCell, so a refused
  // grid leaves no cell objects behind.
  if (!CheckSnowLayout(areaWidth, areaLength, space, triggerScale, error)) return false;
  std::vector<SnowCellDesc> cells;
  if (!SnowGridCells(grid, areaWidth, areaLength, cells, error)) return false;
  for (size_t i = 0; i < grid.amounts.size(); ++i) {
    if (grid.amounts[i] > maxSnowAmount) {
      error = "amounts item " + std::to_string(i) + " is above maxSnowAmount";
      return false;
    }
  }
  snowTriggers.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    float amount = grid.amounts.empty() ? maxSnowAmount : grid.amounts[i];
    SnowTrigger cell;
    cell.col = &CreateSnowCell(gameObject(), cells[i], space, triggerScale, false);
    cell.snowAmount = amount;
    // With the default maxima 0.5 and 2, an amount of 0.25 gives hardness 1.5.
    cell.snowHardness = SnowHardnessFor(amount, maxSnowAmount, maxSnowHardness);
    snowTriggers.push_back(cell);
  }
  RebuildCellIndex();
  return true;
}

SnowCollectResult SnowTriggersManager::CollectSnow(Collider& collider) {
  int i = snow_detail::FindCell(snowTriggers, collider);
  // A collider that is no cell of this field gives hardness 0, whereas collecting an already
  // emptied cell gives amount 0 and hardness 1.
  if (i < 0) return {0, 0};
  SnowTrigger& cell = snowTriggers[i];
  SnowCollectResult result{cell.snowAmount, cell.snowHardness};
  cell.occupiedCount += 1;
  // Has to read the amount before it is zeroed below; collecting an empty cell changes nothing to
  // show and is not noted.
  if (cell.snowAmount != 0) changes_.Note(static_cast<uint32_t>(i));
  cell.snowAmount = 0;
  cell.snowHardness = 1;
  return result;
}

void SnowTriggersManager::FreeupCollider(Collider& collider) {
  snow_detail::FreeCells(snowTriggers, collider, duplicateCells_);
}

void SnowTriggersManager::Regrow(float dt) {
  // Without this exit a speed of 0 would still note each free, unfilled cell as changed on every
  // update.
  if (regenerationSpeed == 0.0f) return;
  // At the default speed 0.01, a 0.5 s step adds 0.005, so an empty cell needs about 50 s to reach
  // 0.5.
  const float g = regenerationSpeed * dt;
  const float maxAmount = maxSnowAmount, maxHardness = maxSnowHardness;
  SnowTrigger* cells = snowTriggers.data();
  const size_t n = snowTriggers.size();
  for (size_t i = 0; i < n; ++i) {
    SnowTrigger& c = cells[i];
    if (c.snowAmount >= maxAmount || c.occupiedCount > 0) continue;
    c.snowAmount += g;
    c.snowHardness = SnowHardnessFor(c.snowAmount, maxAmount, maxHardness);
    changes_.Note(static_cast<uint32_t>(i));
  }
}

void SnowTriggersManager::OnUpdate() { Regrow(Engine::Current().clock().DeltaTime()); }

void SnowTriggersManager::DeleteTriggers() {
  Scene& scene = gameObject().GetScene();
  for (auto& cell : snowTriggers)
    if (Collider* c = cell.col.Get()) scene.DestroyImmediate(c->gameObject());
  snowTriggers.clear();
  duplicateCells_ = false;
}

void SnowTriggersManager::GenerateTriggers() {
  // Runs before the checks, so a refused layout leaves the field without cells rather than with
  // the old ones.
  DeleteTriggers();
  if (!(areaWidth > 0.0f)) return;
  std::string error;
  if (!CheckSnowLayout(areaWidth, areaLength, space, triggerScale, error)) {
    log::Error("object \"" + gameObject().Name() + "\", SnowTriggersManager: " + error + "; no cells made");
    return;
  }
  int cols = SnowGridCount(areaWidth), rows = SnowGridCount(areaLength);
  snowTriggers.reserve(static_cast<size_t>(cols) * rows);
  // Same column-major order as SnowGridCells without a mask: with 3 rows, column 2, row 1 gets
  // index 2 x 3 + 1 = 7.
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      SnowTrigger cell;
      cell.col = &CreateSnowCell(gameObject(), {c, r}, space, triggerScale, true);
      cell.snowAmount = maxSnowAmount;
      cell.snowHardness = maxSnowHardness;
      snowTriggers.push_back(cell);
    }
  }
  RebuildCellIndex();
  changes_.NoteAll();
}

void SnowTriggersManager::ResetValues() {
  for (auto& cell : snowTriggers) {
    cell.snowAmount = maxSnowAmount;
    // Equals what SnowHardnessFor gives for a full cell, so no calculation is needed.
    cell.snowHardness = maxSnowHardness;
  }
  changes_.NoteAll();
}

void SnowTriggersManager::ToggleRenderers() {
  for (auto& cell : snowTriggers)
    if (Collider* c = cell.col.Get())
      if (auto* r = c->gameObject().GetComponent<MeshRenderer>()) r->Enabled(!r->Enabled());
}

void SnowTriggersManager::CleanTriggersList() {
  // One stable pass: same result as removing from the back, without the quadratic shifting.
  std::erase_if(snowTriggers, [](const SnowTrigger& cell) { return !cell.col; });
  // Entries behind a dropped one move up: losing entry 1 of four turns 2 and 3 into 1 and 2, so
  // old indexes and noted changes no longer match.
  RebuildCellIndex();
  changes_.NoteAll();
}

}  // namespace pt
