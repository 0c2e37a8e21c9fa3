#pragma once
// Where the game keeps its progress record, preferences, analytics log and device identifier.
#include <string>

namespace pt {

// The data directory: override when not empty (the --data-dir option), otherwise
// $XDG_DATA_HOME/plowtown, otherwise $HOME/.local/share/plowtown, otherwise "./plowtown-data".
// Backslashes are turned into forward slashes; no trailing slash. Nothing is created here.
std::string ResolveDataDirectory(const std::string& override);

}  // namespace pt

namespace pt {

// One game per data directory: an advisory lock (flock) on "<dir>/.lock", held while this object
// lives and released by the system when the process ends, however it ends.
class DataDirectoryLock {
 public:
  DataDirectoryLock() = default;
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
  // Takes the lock without waiting. False with a one-line message naming the directory when
  // another copy holds it or the lock file cannot be made.
  bool Acquire(const std::string& dir, std::string& error);

 private:
  int fd_ = -1;
};

}  // namespace pt
