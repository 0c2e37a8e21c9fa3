/*
 * Keeps the amount, hardness and occupancy of a field's snow cells, looked up by trigger collider.
 * ExpandGrid builds the list and RebuildIndex stamps each collider with its position in it, which
 * FindCell uses as a shortcut for AmountOf, Collect and Free. Collect and Free work as the enter
 * and leave halves of one visit, and an occupied cell is held back from regrowing.
 */
#include "game/snow/SnowCellField.h"

#include <unordered_set>

#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"

namespace pt {

void SnowTrigger::Reflect(Fields<SnowTrigger>& f) {
  f.Field("col", &SnowTrigger::col)
      .Field("snowAmount", &SnowTrigger::snowAmount)
      .Field("snowHardness", &SnowTrigger::snowHardness)
      .Field("occupiedCount", &SnowTrigger::occupiedCount);
}

void SnowCellField::RebuildIndex() {
  // Walking backwards leaves a collider listed twice with its first index.
  std::unordered_set<const Collider*> seen;
  duplicates_ = false;
  for (size_t i = cells_.size(); i-- > 0;) {
    if (Collider* c = cells_[i].col.Get()) {
      c->UserIndex(static_cast<int32_t>(i));
      // A failed insert means the collider was already met at a higher index. Listed at 2 and 6,
      // it is stamped 6, then 2, and the flag is set so that Free scans on past the first match.
      duplicates_ |= !seen.insert(c).second;
    }
  }
}

int SnowCellField::FindCell(Collider& col) {
  int32_t i = col.UserIndex();
  // The stamp is only a hint and counts only if that cell still holds this collider. After an edit
  // moves a cell from 7 to 5, the check on 7 fails, the scan finds 5 and stamps it for next time.
  if (i >= 0 && static_cast<size_t>(i) < cells_.size() && cells_[i].col.Get() == &col) return i;
  for (size_t k = 0; k < cells_.size(); ++k) {
    if (cells_[k].col.Get() == &col) {
      col.UserIndex(static_cast<int32_t>(k));
      return static_cast<int>(k);
    }
  }
  return -1;
}

float SnowCellField::AmountOf(Collider& collider) {
  const int i = FindCell(collider);
  return i < 0 ? 0.0f : cells_[static_cast<size_t>(i)].snowAmount;
}

SnowCollectResult SnowCellField::Collect(Collider& collider, int& index) {
  index = FindCell(collider);
  if (index < 0) return {0, 0};
  SnowTrigger& cell = cells_[static_cast<size_t>(index)];
  SnowCollectResult result{cell.snowAmount, cell.snowHardness};
  cell.occupiedCount += 1;
  // Tested before the amount is zeroed: driving over an already empty cell raises its occupancy
  // but records no change for the readers.
  if (cell.snowAmount != 0) changes_.Note(static_cast<uint32_t>(index));
  cell.snowAmount = 0;
  cell.snowHardness = 1;
  return result;
}

void SnowCellField::Free(Collider& collider) {
  int first = FindCell(collider);
  if (first < 0) return;
  cells_[static_cast<size_t>(first)].occupiedCount -= 1;
  // Without duplicates only the first match can hold the collider, so this is constant time.
  if (!duplicates_) return;
  for (size_t k = static_cast<size_t>(first) + 1; k < cells_.size(); ++k)
    if (cells_[k].col.Get() == &collider) cells_[k].occupiedCount -= 1;
}

bool SnowCellField::ExpandGrid(GameObject& field, const SnowGridData& grid, float areaWidth, float areaLength,
                               std::string& error,
                               const std::function<void(SphereCollider&, const SnowTrigger&)>& made) {
  if (!CheckSnowLayout(areaWidth, areaLength, space_, triggerScale_, error)) return false;
  std::vector<SnowCellDesc> cells;
  if (!SnowGridCells(grid, areaWidth, areaLength, cells, error)) return false;
  // All amounts are checked before the first sphere is created, so a rejected grid leaves no
  // half-built field behind.
  for (size_t i = 0; i < grid.amounts.size(); ++i) {
    if (grid.amounts[i] > maxAmount_) {
      error = "amounts item " + std::to_string(i) + " is above maxSnowAmount";
      return false;
    }
  }
  cells_.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    // A grid without amounts starts with every cell full.
    float amount = grid.amounts.empty() ? maxAmount_ : grid.amounts[i];
    SphereCollider& col = CreateSnowCell(field, cells[i], space_, triggerScale_, false);
    SnowTrigger cell;
    cell.col = &col;
    cell.snowAmount = amount;
    cell.snowHardness = SnowHardnessFor(amount, maxAmount_, maxHardness_);
    cells_.push_back(cell);
    made(col, cell);
  }
  // Done once the list is complete, since it also settles whether any collider is listed twice.
  RebuildIndex();
  return true;
}

}  // namespace pt
