#pragma once
// A small key-value store of integers kept in one file ("Preferences" in the data directory),
// in the binary record format. Every change rewrites the file atomically. A file that cannot
// be read, or a directory, FIFO or link in its place, is moved aside ("Preferences.bad") with
// one warning and the store starts empty, reporting WasUnreadable (never a first launch).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/SaveRecord.h"

namespace pt {

class PreferenceStore {
 public:
  // Reads the file at path now (only a path with nothing at it is an empty store).
  explicit PreferenceStore(std::string path);

  bool HasKey(std::string_view key) const { return entries_.Has(key); }
  // Whether any key starts with prefix.
  bool HasKeyStartingWith(std::string_view prefix) const;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const { return entries_.GetInt(key, fallback); }
  void SetInt(std::string_view key, int32_t value);
  void DeleteKey(std::string_view key);
  // Removes every entry (and the file).
  void DeleteAll();

  const std::string& Path() const { return path_; }
  // True when the file existed but could not be read at construction.
  bool WasUnreadable() const { return unreadable_; }

 private:
  void Write();
  std::string path_;
  SaveRecord entries_;
  bool unreadable_ = false;
};

}  // namespace pt
