#pragma once
// Cell lookup shared by the two snow field kinds (each has its own cell record type with a
// `col` collider reference). A collider carries its cell's list index (Collider::UserIndex), so
// a trigger contact finds its cell in constant time; the index is checked against the list and
// a stale one falls back to the first-match scan, so the answer is always the first-match one.
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/physics/Collider.h"

namespace pt {

// Which cells of a field changed their amount, for whatever shows them (the field's surface):
// Version() grows with every change, and a bounded log keeps the changed cells in order. A
// reader keeps the version it last read; an idle field costs it one comparison a frame. A
// reader the log no longer reaches back to (or after NoteAll) reads every cell again.
class SnowCellChanges {
 public:
  static constexpr size_t kMaxLog = 4096;
  void Note(uint32_t cell) {
    if (log_.size() >= kMaxLog) Forget();
    log_.push_back(cell);
  }
  // Every cell may have changed (authoring, direct edits of the cell list).
  void NoteAll() {
    Forget();
    ++start_;
  }
  uint64_t Version() const { return start_ + log_.size(); }
  // The cells changed after `version` (an earlier Version()), oldest first, repeats possible;
  // false when the log no longer reaches back that far.
  bool Since(uint64_t version, std::span<const uint32_t>& cells) const {
    if (version < start_ || version > Version()) return false;
    cells = std::span<const uint32_t>(log_).subspan(static_cast<size_t>(version - start_));
    return true;
  }

 private:
  void Forget() {
    start_ += log_.size();
    log_.clear();
  }
  uint64_t start_ = 0;  // the version before log_[0]
  std::vector<uint32_t> log_;
};

}  // namespace pt

namespace pt::snow_detail {

// Writes each cell's index into its collider; walking backwards leaves a collider listed twice
// with its first index. Returns whether some collider is listed twice.
template <class Cell>
bool StampCellIndexes(const std::vector<Cell>& cells) {
  std::unordered_set<const Collider*> seen;
  bool duplicates = false;
  for (size_t i = cells.size(); i-- > 0;) {
    if (Collider* c = cells[i].col.Get()) {
      c->UserIndex(static_cast<int32_t>(i));
      duplicates |= !seen.insert(c).second;
    }
  }
  return duplicates;
}

// Index of the first cell whose collider is `col`, or -1.
template <class Cell>
int FindCell(const std::vector<Cell>& cells, Collider& col) {
  int32_t i = col.UserIndex();
  if (i >= 0 && static_cast<size_t>(i) < cells.size() && cells[i].col.Get() == &col) return i;
  for (size_t k = 0; k < cells.size(); ++k) {
    if (cells[k].col.Get() == &col) {
      col.UserIndex(static_cast<int32_t>(k));
      return static_cast<int>(k);
    }
  }
  return -1;
}

// Marks every cell of `col` as left by one vehicle (no lower bound). Without duplicates only
// the first match can hold the collider, so this is constant time.
template <class Cell>
void FreeCells(std::vector<Cell>& cells, Collider& col, bool duplicates) {
  int first = FindCell(cells, col);
  if (first < 0) return;
  cells[first].occupiedCount -= 1;
  if (!duplicates) return;
  for (size_t k = static_cast<size_t>(first) + 1; k < cells.size(); ++k)
    if (cells[k].col.Get() == &col) cells[k].occupiedCount -= 1;
}

}  // namespace pt::snow_detail
