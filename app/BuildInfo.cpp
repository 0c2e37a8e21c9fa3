#include "app/BuildInfo.h"

#include "BuildCommit.h"  // generated into the build folder on every build

namespace pt {

const char* GameVersion() { return PT_VERSION; }

std::string VersionLine() {
  std::string line = std::string("plowtown ") + PT_VERSION;
  const std::string commit = PT_GIT_COMMIT;
  if (commit.empty()) return line + " (git commit unknown: not built from a git checkout)";
  return line + " (git commit " + commit + (PT_GIT_MODIFIED ? ", with local changes)" : ")");
}

}  // namespace pt
