#pragma once
// The snow field that gameplay talks to: a grid of trigger spheres (its direct children), each
// holding snow and owning a navigation obstacle. A vehicle entering a cell collects it (gets the
// cell's amount and hardness, empties it, opens its obstacle and, if it held at least 0.2,
// counts it as cleared and reports it to the game manager); leaving frees it; free cells regrow
// every frame and block navigation again once they hold 0.2.
#include <cstdint>
#include <vector>

#include "game/snow/SnowCells.h"
#include "game/snow/SnowGrid.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace pt {

// The collect result: (snow amount, snow hardness).
struct SnowCollectResult {
  float amount = 0;
  float hardness = 0;
  bool operator==(const SnowCollectResult&) const = default;
};

class SnowTriggersManagerPathfinding : public Component {
 public:
  struct SnowTrigger {
    Ref<Collider> col;
    float snowAmount = 0;
    float snowHardness = 2;
    int32_t occupiedCount = 0;
    // Counted in clearedTriggerCount right now (collected holding at least 0.2 and not regrown
    // past it since). Run-time state, not scene data.
    bool counted = false;
    static void Reflect(Fields<SnowTrigger>& f);
  };

  float clearedPercent = 0;  // fraction (0..1) of the cells counted as cleared
  float maxSnowAmount = 0.5f;
  float maxSnowHardness = 2.0f;
  float regenerationSpeed = 0.01f;  // snow per second in each free cell; 0 turns regrowth off
  float areaWidth = 50, areaLength = 50, triggerScale = 2, space = 2.5f;  // layout (load only)
  std::vector<Ref<NavObstacle>> navmeshObstacles;  // entry i belongs to cell i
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
  void RebuildCellIndex();
  // The cells whose amount changed (collected, regrown); whoever sets amounts in snowTriggers
  // directly calls MarkCellsChanged.
  const SnowCellChanges& CellChanges() const { return changes_; }
  void MarkCellsChanged() { changes_.NoteAll(); }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool ExpandGrid(std::string& error);
  void SetObstacle(size_t i, bool on);
  int32_t clearedTriggerCount_ = 0;
  bool duplicateCells_ = false;
  SnowCellChanges changes_;
};

}  // namespace pt
