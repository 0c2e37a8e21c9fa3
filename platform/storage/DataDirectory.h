#pragma once
// Where the game keeps its progress record, preferences, analytics log and device identifier.
#include <string>

namespace pt {

// The data directory: override when not empty (the --data-dir option), otherwise
// $XDG_DATA_HOME/plowtown, otherwise $HOME/.local/share/plowtown, otherwise "./plowtown-data".
// Backslashes are turned into forward slashes; no trailing slash. Nothing is created here.
std::string ResolveDataDirectory(const std::string& override);

}  // namespace pt
