#pragma once
// The save-game package: records stored by identifier, one file per identifier (the file is
// named exactly like the identifier, no extension) in one directory, in the binary record
// format of RecordCodec.h. Saves replace the file atomically; a file that cannot be read is
// moved aside ("<id>.bad") with one warning in the log and reported as unreadable.
// A record name that is a symbolic link to a regular file (a player keeping the progress in a
// synchronised or backed-up folder) is read through the link, and a save replaces the link's
// target in place, through a temporary in the target's folder: the link stays a link and the
// record stays where the player keeps it. A link to anything else is moved aside like any
// unreadable record.
#include <string>
#include <string_view>

#include "platform/storage/SaveRecord.h"

namespace pt {

enum class LoadResult { Loaded, Missing, Unreadable };

class SaveGamePackage {
 public:
  explicit SaveGamePackage(std::string directory);
  const std::string& Directory() const { return dir_; }

  // Identifiers are plain file names: letters, digits, '_', '-' and '.', not starting with '.'.
  static bool ValidId(std::string_view id);

  // True when anything stands under the identifier's name (a record, or something odd in its
  // place that Load will move aside): never "missing" merely because it cannot be read.
  bool Exists(std::string_view id) const;
  // Fills out only when Loaded. Anything other than a readable record file or a link to one (a
  // directory, FIFO, damaged or oversized file) is moved aside and reported as Unreadable.
  LoadResult Load(std::string_view id, SaveRecord& out) const;
  // Writes the whole record; false when it could not be written, with the reason in *error when
  // given, else as a warning in the log.
  bool Save(std::string_view id, const SaveRecord& record, std::string* error = nullptr) const;
  // Whether a save could replace the file now: nothing, a regular file or a link to one stands
  // at its name.
  // False with a message naming the path.
  bool Replaceable(std::string_view id, std::string& error) const;
  // Removes the stored record; true when none is left.
  bool Delete(std::string_view id) const;
  std::string PathOf(std::string_view id) const { return dir_ + "/" + std::string(id); }

 private:
  std::string dir_;
};

}  // namespace pt
