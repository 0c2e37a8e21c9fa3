#pragma once
// The snow field that gameplay talks to: a grid of trigger spheres (its direct children), each
// holding snow and owning a navigation obstacle. A vehicle entering a cell collects it (gets the
// cell's amount and hardness, empties it, opens its obstacle and, if it held at least 0.2,
// counts it as cleared and reports it to the game manager); leaving frees it; free cells regrow
// every frame and block navigation again once they hold 0.2. The cells themselves are the
// shared core's (SnowCellField); this field adds the obstacles and the cleared count.
#include <cstdint>
#include <vector>

#include "game/snow/SnowCellField.h"
#include "game/snow/SnowGrid.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace pt {

class SnowTriggersManagerPathfinding : public Component, public SnowCellSource {
 public:
  using SnowTrigger = pt::SnowTrigger;

  float clearedPercent = 0;  // fraction (0..1) of the cells counted as cleared
  float maxSnowAmount = 0.5f;
  float maxSnowHardness = 2.0f;
  float regenerationSpeed = 0.01f;  // snow per second in each free cell; 0 turns regrowth off
  float areaWidth = 50, areaLength = 50, triggerScale = 2, space = 2.5f;  // layout (load only)
  std::vector<Ref<NavObstacle>> navmeshObstacles;                         // entry i belongs to cell i
  std::vector<SnowTrigger> snowTriggers;
  SnowGridData grid;  // compact scene data, expanded into the two lists at load

  SnowTriggersManagerPathfinding();
  static void Reflect(Fields<SnowTriggersManagerPathfinding>& f);

  // Collects the first cell of `collider`: returns its (amount, hardness) and empties it; (0, 0)
  // and no change for a collider of no cell. Constant time.
  SnowCollectResult CollectSnow(Collider& collider);
  // The snow the cell of `collider` holds (what its mound shows); 0 for a collider of no cell.
  // Constant time.
  float SnowOn(Collider& collider);
  // A vehicle left the cells of `collider`.
  void FreeupCollider(Collider& collider);
  // The field a cell's collider belongs to (the field sits on the cell's parent), or nullptr.
  static SnowTriggersManagerPathfinding* FieldOf(const Collider& cell);
  // One regrowth pass over the cells for a frame of dt seconds; no allocation.
  void Regrow(float dt);

  int32_t ClearedTriggerCount() const { return clearedTriggerCount_; }
  // Re-stamps the cells' colliders with their list indexes; call after editing snowTriggers.
  void RebuildCellIndex() { cells_.RebuildIndex(); }
  // Whoever sets amounts in snowTriggers directly says so, for the surface.
  void MarkCellsChanged() { cells_.NoteAllChanged(); }
  // The cells as their readers see them (amounts, layout, the change log).
  const SnowCellField& SnowCells() const override { return cells_; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool ExpandGrid(std::string& error);
  void SetObstacle(size_t i, bool on);
  void Count(int32_t delta);
  SnowCellField cells_{*this};
  int32_t clearedTriggerCount_ = 0;
};

}  // namespace pt
