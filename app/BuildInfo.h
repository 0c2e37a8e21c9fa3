#pragma once
// What this executable was built from.
#include <string>

namespace pt {

// The game's version, e.g. "0.1.0".
const char* GameVersion();
// The --version line: "plowtown 0.1.0 (git commit 0123456789ab)", with ", with local changes"
// when tracked files differed from that commit, or a note when the build had no git checkout.
std::string VersionLine();

}  // namespace pt
