#pragma once
// Where the game's assets are when --assets names none.
#include <string>

namespace pt {

// The assets folder of an executable in exeDir: the install's (exeDir/installedRelative, e.g.
// games/../share/plowtown), else the source tree's (sourceAssets; empty in builds that know
// none, such as the package's). A folder counts when it holds scenes/build.json. No other
// folder is ever taken: not one beside or above the executable (a stray /assets at the root of
// the file system must not replace the installed game's). When neither holds the assets, the
// source tree's is returned if known, else the install's, so the error names that folder.
std::string FindAssetFolder(const std::string& exeDir, const std::string& installedRelative,
                            const std::string& sourceAssets);

}  // namespace pt
