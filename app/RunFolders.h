#pragma once
// Where a run keeps its files: the assets it reads and the data directory it writes.
#include <string>

namespace pt {

struct Options;

// The assets folder: --assets, else (the browser build) the packed ones, else the install's or
// the source tree's (FindAssetFolder).
std::string FindAssets(const Options& o, const char* argv0);

// The data directory when --data-dir gives none: SDL's preference path (app storage on a
// phone). On the desktop the progress of earlier versions lives in $XDG_DATA_HOME/plowtown
// (else ~/.local/share/plowtown); SDL names the same folder there, and where it would not,
// that folder stays the default.
std::string DefaultDataDirectory();

// The data directory must take files before the game relies on its save points: it is created
// if missing and a probe file is written and removed. False with a message naming it.
bool CheckDataDirectory(const std::string& dir, std::string& error);

}  // namespace pt
