#pragma once
// The plain snow field: cells that are collected and regrow like the gameplay field's, without
// navigation obstacles or a cleared count, plus the authoring operations that lay a field's grid
// out, declared as actions for a script (`call`) or a button. No shipped level uses this field
// (the level tool writes the gameplay field's compact grid itself), and gameplay never calls
// the authoring operations. The cells are the shared core's (SnowCellField).
#include <cstdint>
#include <vector>

#include "game/snow/SnowCellField.h"
#include "game/snow/SnowGrid.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace pt {

class SnowTriggersManager : public Component, public SnowCellSource {
 public:
  using SnowTrigger = pt::SnowTrigger;

  float maxSnowAmount = 0.5f;
  float maxSnowHardness = 2.0f;
  float regenerationSpeed = 0.01f;
  float areaWidth = 50;    // grid columns along local x (rounded up)
  float areaLength = 50;   // grid rows along local z (rounded up)
  float triggerScale = 2;  // each sphere's uniform local scale (its diameter)
  float space = 2.5f;      // distance between neighbouring cell centres, local units
  std::vector<SnowTrigger> snowTriggers;
  SnowGridData grid;  // compact scene data, expanded into snowTriggers at load

  SnowTriggersManager();
  static void Reflect(Fields<SnowTriggersManager>& f);

  // Same as the gameplay field's, without obstacle, count or report.
  SnowCollectResult CollectSnow(Collider& collider);
  void FreeupCollider(Collider& collider) { cells_.Free(collider); }
  void Regrow(float dt) { cells_.Regrow(dt); }

  // Authoring. Replaces the cells with a fresh grid of full cells (nothing when areaWidth is
  // not above 0); old cell objects are destroyed at once.
  void GenerateTriggers();
  // Fills every cell (occupancy untouched).
  void ResetValues();
  // Flips each cell sphere's renderer by itself.
  void ToggleRenderers();
  // Drops the entries whose cell object no longer exists, keeping the order of the rest.
  void CleanTriggersList();

  void RebuildCellIndex() { cells_.RebuildIndex(); }
  // Whoever sets amounts in snowTriggers directly says so, for the surface.
  void MarkCellsChanged() { cells_.NoteAllChanged(); }
  // The cells as their readers see them (amounts, layout, the change log).
  const SnowCellField& SnowCells() const override { return cells_; }
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void DeleteTriggers();
  bool ExpandGrid(std::string& error);
  SnowCellField cells_{*this};
};

}  // namespace pt
