#pragma once
// The cells of one snow field and what happens to them; both field components hold one. A
// vehicle entering a cell collects it (gets its amount and hardness, the cell is emptied and
// occupied once more), leaving frees it, and every frame each free cell below the full amount
// regrows. The component keeps the cells and its settings as its own fields (scene data,
// scripts and the inspector name them) and the core works on them in place; what a field adds
// around a cell (its navigation obstacle, the cleared count) it does with the core's results.
// Readers (the surface, the mounds, the automatic player) see the core read only, through
// SnowCellSource. A collider carries its cell's list index (Collider::UserIndex), so a trigger
// contact finds its cell in constant time; a stale index falls back to the first-match scan, so
// the answer is always the first-match one.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/snow/SnowCells.h"
#include "game/snow/SnowGrid.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"

namespace pt {

class GameObject;
class SphereCollider;

// One snow cell, as both fields list it (each names the type SnowTrigger).
struct SnowTrigger {
  Ref<Collider> col;  // the cell's trigger collider; it identifies the cell
  float snowAmount = 0;
  float snowHardness = 2;
  int32_t occupiedCount = 0;  // vehicle colliders inside right now
  // Counted as cleared by the field that counts (collected holding at least the clear threshold
  // and not regrown past it since). Run-time state, not scene data.
  bool counted = false;
  static void Reflect(Fields<SnowTrigger>& f);
};

// The collect result: (snow amount, snow hardness).
struct SnowCollectResult {
  float amount = 0;
  float hardness = 0;
  bool operator==(const SnowCollectResult&) const = default;
};

class SnowCellField {
 public:
  // `field` is the owning component: the core reads its snowTriggers, maxSnowAmount,
  // maxSnowHardness, regenerationSpeed, space and triggerScale where they stand.
  template <class Field>
  explicit SnowCellField(Field& field)
      : cells_(field.snowTriggers),
        maxAmount_(field.maxSnowAmount),
        maxHardness_(field.maxSnowHardness),
        speed_(field.regenerationSpeed),
        space_(field.space),
        triggerScale_(field.triggerScale) {}
  SnowCellField(const SnowCellField&) = delete;
  SnowCellField& operator=(const SnowCellField&) = delete;

  // The read-only view.
  std::span<const SnowTrigger> Cells() const { return cells_; }
  float MaxAmount() const { return maxAmount_; }
  float Space() const { return space_; }  // between neighbouring cell centres, field-local units
  float TriggerScale() const { return triggerScale_; }
  // The cells whose amount changed (collected, regrown, reset).
  const SnowCellChanges& Changes() const { return changes_; }

  // Collects the first cell of `collider`: returns its (amount, hardness), empties it and
  // counts one more vehicle in it; `index` is the cell's. A collider of no cell gives (0, 0)
  // and index -1, and changes nothing.
  SnowCollectResult Collect(Collider& collider, int& index);
  // The snow on the cell of `collider` (0 for a collider of no cell); changes nothing.
  float AmountOf(Collider& collider);
  // A vehicle left the cells of `collider` (each one's occupancy down by one, no lower bound).
  void Free(Collider& collider);
  // One regrowth pass for a frame of dt seconds, in list order, with no allocation: each free
  // cell below the full amount gains regenerationSpeed x dt (the last step may overshoot) and
  // the hardness for its amount. `onDeep(i, cell)` runs first for a cell that is about to cross
  // the clear threshold upwards (it must not collect or free cells meanwhile).
  template <class OnDeep>
  void Regrow(float dt, OnDeep&& onDeep);
  void Regrow(float dt) {
    Regrow(dt, [](size_t, SnowTrigger&) {});
  }
  // Re-stamps the colliders with their list indexes; after the cell list was edited.
  void RebuildIndex();
  // Every cell may have changed (authoring, resets, direct edits of the cell list).
  void NoteAllChanged() { changes_.NoteAll(); }
  // Builds the cells of a compact grid under `field` (no cells yet): checks the layout and the
  // amounts, creates each cell's sphere and record in list order and calls `made(collider,
  // cell)` for it. False with a message when the data does not fit.
  bool ExpandGrid(GameObject& field, const SnowGridData& grid, float areaWidth, float areaLength, std::string& error,
                  const std::function<void(SphereCollider&, const SnowTrigger&)>& made);

 private:
  int FindCell(Collider& collider);
  std::vector<SnowTrigger>& cells_;
  const float& maxAmount_;
  const float& maxHardness_;
  const float& speed_;
  const float& space_;
  const float& triggerScale_;
  bool duplicates_ = false;  // some collider is listed twice
  SnowCellChanges changes_;
};

// A snow field component as its readers find it on an object (GetComponent<SnowCellSource>).
class SnowCellSource {
 public:
  virtual const SnowCellField& SnowCells() const = 0;

 protected:
  ~SnowCellSource() = default;
};

template <class OnDeep>
void SnowCellField::Regrow(float dt, OnDeep&& onDeep) {
  if (speed_ == 0.0f) return;
  const float g = speed_ * dt;
  const float maxAmount = maxAmount_, maxHardness = maxHardness_;
  SnowTrigger* cells = cells_.data();
  const size_t n = cells_.size();
  SnowCellChanges::Run changed(changes_);
  for (size_t i = 0; i < n; ++i) {
    SnowTrigger& c = cells[i];
    if (c.snowAmount >= maxAmount || c.occupiedCount > 0) continue;
    if (c.snowAmount < kSnowClearThreshold && c.snowAmount + g >= kSnowClearThreshold) onDeep(i, c);
    c.snowAmount += g;
    c.snowHardness = SnowHardnessFor(c.snowAmount, maxAmount, maxHardness);
    changed.Note(static_cast<uint32_t>(i));
  }
}

}  // namespace pt
