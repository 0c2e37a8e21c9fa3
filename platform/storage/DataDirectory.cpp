#include "platform/storage/DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace pt {

namespace {
// An environment folder without its trailing slashes, so that joined paths have single ones.
std::string Base(const char* dir) {
  std::string s(dir);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s == "/" ? "" : s;
}
}  // namespace

std::string ResolveDataDirectory(const std::string& override) {
  std::string dir;
  if (!override.empty()) {
    dir = override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    dir = Base(xdg) + "/plowtown";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = Base(home) + "/.local/share/plowtown";
  } else {
    dir = "plowtown-data";
  }
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataDirectoryLock::Acquire(const std::string& dir, std::string& error) {
  const std::string path = dir + "/.lock";
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Read-only is enough for flock, and opens a lock file another user made too.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return true;
      }
      const int e = errno;
      ::close(fd);
      error = e == EWOULDBLOCK ? "data directory " + dir + " is in use by another copy of the game"
                               : "data directory " + dir + ": cannot lock " + path + " (" + std::strerror(e) + ")";
      return false;
    }
    const int e = errno;
    if (fd >= 0) ::close(fd);
    // Something else in the lock file's place (a directory, FIFO, link, a file that cannot be
    // opened): kept aside, once.
    if (attempt == 0 && KindOf(path) != PathKind::Missing) {
      std::string aside = MoveAside(path);
      if (!aside.empty()) {
        log::Warning(path + ": not a usable lock file (" +
                     (fd >= 0 ? std::string("it is ") + KindText(KindOf(aside)) : std::strerror(e)) + "); kept as " +
                     aside);
        continue;
      }
    }
    error =
        "data directory " + dir + ": cannot create the lock file " + path +
        (fd >= 0 ? std::string(" (it is ") + KindText(KindOf(path)) + ")" : " (" + std::string(std::strerror(e)) + ")");
    return false;
  }
  return false;
}

}  // namespace pt
