#include "platform/storage/DataDirectory.h"

#include <algorithm>
#include <cstdlib>

namespace pt {

std::string ResolveDataDirectory(const std::string& override) {
  std::string dir;
  if (!override.empty()) {
    dir = override;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    dir = std::string(xdg) + "/plowtown";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/.local/share/plowtown";
  } else {
    dir = "plowtown-data";
  }
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace pt
