#pragma once
// The change log of a snow field's cells.
#include <cstdint>
#include <span>
#include <vector>

namespace pt {

// Which cells of a field changed their amount, for whatever shows them (the field's surface):
// Version() grows with every change, and a bounded log keeps the changed cells in order. A
// reader keeps the version it last read; an idle field costs it one comparison a frame. A
// reader the log no longer reaches back to (or after NoteAll) reads every cell again.
class SnowCellChanges {
 public:
  static constexpr size_t kMaxLog = 4096;
  // One comparison and a store: the log's room is made once, on the first note.
  void Note(uint32_t cell) {
    if (size_ == log_.size()) MakeRoom();
    log_[size_++] = cell;
  }
  // Notes a run of cells (a regrowth pass) with the log's place kept in registers rather than
  // written back for every cell; the log is whole again when the run ends.
  class Run {
   public:
    explicit Run(SnowCellChanges& changes)
        : c_(changes), at_(changes.log_.data() + changes.size_), end_(changes.log_.data() + changes.log_.size()) {}
    ~Run() { c_.size_ = static_cast<size_t>(at_ - c_.log_.data()); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    void Note(uint32_t cell) {
      if (at_ == end_) Room();
      *at_++ = cell;
    }

   private:
    void Room() {
      c_.size_ = static_cast<size_t>(at_ - c_.log_.data());
      c_.MakeRoom();
      at_ = c_.log_.data() + c_.size_;
      end_ = c_.log_.data() + c_.log_.size();
    }
    SnowCellChanges& c_;
    uint32_t* at_;
    uint32_t* end_;
  };
  // Every cell may have changed (authoring, direct edits of the cell list).
  void NoteAll() {
    Forget();
    ++start_;
  }
  uint64_t Version() const { return start_ + size_; }
  // The cells changed after `version` (an earlier Version()), oldest first, repeats possible;
  // false when the log no longer reaches back that far.
  bool Since(uint64_t version, std::span<const uint32_t>& cells) const {
    if (version < start_ || version > Version()) return false;
    cells = std::span<const uint32_t>(log_.data(), size_).subspan(static_cast<size_t>(version - start_));
    return true;
  }

 private:
  void MakeRoom() {
    if (log_.empty())
      log_.resize(kMaxLog);
    else
      Forget();
  }
  void Forget() {
    start_ += size_;
    size_ = 0;
  }
  uint64_t start_ = 0;         // the version before log_[0]
  size_t size_ = 0;            // cells logged since start_
  std::vector<uint32_t> log_;  // kMaxLog entries once the first cell is noted
};

}  // namespace pt
