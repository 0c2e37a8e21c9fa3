/*
 * Keeps a field of snow cells that can be emptied through their colliders and grow back every
 * frame. The cells live in snowTriggers, filled from scene data, by the grid's expand callback or
 * by GenerateTriggers, while cells_ does the collecting, regrowing and lookup. Colliders are
 * matched to entries by list index, so the index is rebuilt in OnCreate and by the authoring
 * operations that add or drop entries.
 */
#include "game/snow/SnowTriggersManager.h"

#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

SnowTriggersManager::SnowTriggersManager() {
  // The layout fields are read when the callback runs, not here, so it sees the values they hold
  // by then.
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

void SnowTriggersManager::OnCreate() { RebuildCellIndex(); }

bool SnowTriggersManager::ExpandGrid(std::string& error) {
  if (!snowTriggers.empty()) {
    error = "a field has either a grid or a snowTriggers list, not both";
    return false;
  }
  return cells_.ExpandGrid(gameObject(), grid, areaWidth, areaLength, error,
                           [](SphereCollider&, const SnowTrigger&) {});
}

SnowCollectResult SnowTriggersManager::CollectSnow(Collider& collider) {
  // Collect needs somewhere to put the cell's index; nothing here depends on which cell was hit.
  int index = -1;
  return cells_.Collect(collider, index);
}

void SnowTriggersManager::OnUpdate() { Regrow(Engine::Current().clock().DeltaTime()); }

void SnowTriggersManager::DeleteTriggers() {
  Scene& scene = gameObject().GetScene();
  for (auto& cell : snowTriggers)
    if (Collider* c = cell.col.Get()) scene.DestroyImmediate(c->gameObject());
  snowTriggers.clear();
  // GenerateTriggers may return right after this, so the index already has to match the emptied
  // list.
  RebuildCellIndex();
}

void SnowTriggersManager::GenerateTriggers() {
  DeleteTriggers();
  // Written as a negated test so that NaN stops here too, along with zero and negative widths.
  if (!(areaWidth > 0.0f)) return;
  std::string error;
  if (!CheckSnowLayout(areaWidth, areaLength, space, triggerScale, error)) {
    log::Error("object \"" + gameObject().Name() + "\", SnowTriggersManager: " + error + "; no cells made");
    return;
  }
  int cols = SnowGridCount(areaWidth), rows = SnowGridCount(areaLength);
  snowTriggers.reserve(static_cast<size_t>(cols) * rows);
  // Columns are the outer loop, so cell (c, r) lands at c * rows + r: with 50 rows, (2, 3) is
  // entry 103.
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
  cells_.NoteAllChanged();
}

void SnowTriggersManager::ResetValues() {
  for (auto& cell : snowTriggers) {
    cell.snowAmount = maxSnowAmount;
    cell.snowHardness = maxSnowHardness;
  }
  cells_.NoteAllChanged();
}

void SnowTriggersManager::ToggleRenderers() {
  for (auto& cell : snowTriggers)
    if (Collider* c = cell.col.Get())
      if (auto* r = c->gameObject().GetComponent<MeshRenderer>()) r->Enabled(!r->Enabled());
}

void SnowTriggersManager::CleanTriggersList() {
  // One stable pass: same result as removing from the back, without the quadratic shifting.
  std::erase_if(snowTriggers, [](const SnowTrigger& cell) { return !cell.col; });
  // Erasing entry 2 moves entry 3 into its place, so the indexes stamped on the colliders no
  // longer match the list.
  RebuildCellIndex();
  cells_.NoteAllChanged();
}

}  // namespace pt
