/*
 * Probes the disk for the assets folder and falls back to an unverified path when no candidate
 * matches.
 */
#include "app/AssetFolder.h"

#include <filesystem>

namespace pt {

std::string FindAssetFolder(const std::string& exeDir, const std::string& installedRelative,
                            const std::string& sourceAssets) {
  namespace fs = std::filesystem;
  // Resolved as text, without the disk: /opt/games and ../share/plowtown give /opt/share/plowtown.
  const std::string installed = (fs::path(exeDir) / installedRelative).lexically_normal().string();
  // Makes a failed probe count as no match instead of throwing.
  std::error_code ec;
  for (const std::string& p : {installed, sourceAssets})
    if (!p.empty() && fs::is_regular_file(fs::path(p) / "scenes" / "build.json", ec)) return p;
  return sourceAssets.empty() ? installed : sourceAssets;
}

}  // namespace pt
