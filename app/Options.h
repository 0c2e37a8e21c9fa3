#pragma once
// The command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pt {

struct Options {
  int level = 0;          // 0: the saved level
  std::string dataDir;    // empty: the per-user data directory
  std::string assetsDir;  // empty: the installed assets, else the source tree's
  bool headless = false;
  long long frames = -1;  // -1: no limit
  double seconds = -1;    // game seconds; -1: no limit
  uint64_t seed = 1;
  std::string reportPath;
  std::string audioOutPath;  // --audio-out: the mixed sound as a WAV file
  int windowWidth = 720;     // --windowed WxH; also the --screenshot image size
  int windowHeight = 1280;
  bool fullscreen = false;
  std::string screenshotPath;  // --screenshot: draw offscreen, write the last frame as PNG
  bool mute = false;           // no sound
  int quality = -1;            // --quality: 0 low, 1 medium, 2 high; -1: the game's own setting
  bool testingUi = false;      // show the testers' overlay
  // Test hook: every saveEvery seconds of game time the record gains a coin and is saved
  // through the focus-loss path (the crash-safety test drives it); 0: off.
  double saveEvery = 0;
  bool autoplay = false;      // the automatic player drives
  bool screenPlayer = false;  // --autoplay=screen: the one that sees only the screen drives
  int stopAfterLevels = 0;    // stop once this many levels are completed; 0: no limit
  std::vector<std::string>
      scriptPaths;        // --script (repeatable, run in order): scripted play and checks; the exit status tells
  std::string tracePath;  // --trace: a digest of the simulation after every frame
  long long traceFrom = 1, traceTo = 0;  // --trace-objects A:B: frames listed object by object
  bool help = false;
  bool version = false;
};

// What --help, the README and the manual page all tell, from here: the keys in a window, the
// exit statuses and the files in the data directory. The ManPage tests check both documents
// against these lists, so a key, status or file added here must be described there too.
struct KeyHelp {
  std::vector<std::string> keys;  // each spelled so in every document ("Esc", "arrow keys")
  std::string action;             // what it does, in those words
  std::string more;               // --help's detail after the action
};
struct ExitStatusHelp {
  int status;
  std::string summary;              // "bad input"
  std::vector<std::string> causes;  // each named in every document
};
struct DataFileHelp {
  std::string name;  // in the data directory
  std::string what;
};
const std::vector<KeyHelp>& Keys();
const std::vector<ExitStatusHelp>& ExitStatuses();
const std::vector<DataFileHelp>& DataFiles();

// Parses argv. Returns false with a one-line message for an unknown or malformed option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
// The --help text.
std::string HelpText();

}  // namespace pt
