#include "app/Options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace pt {
namespace {

bool ParseInt(std::string_view s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseUnsigned(std::string_view s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "WxH" with both sides from 16 to 8192.
bool ParseSize(std::string_view s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  long long a, b;
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
#if defined(__cpp_lib_to_chars)
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#else
  // A standard library without floating-point from_chars (the browser build's): strtod, held
  // to what from_chars takes (no sign '+', space or hexadecimal).
  if (s.empty() || s[0] == '+' || s.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

}  // namespace

std::string HelpText() {
  std::string text = R"(Usage: plowtown [options]

Drive the snow plow, clear the town, rescue everyone.

Options:
  --level N          start at level N (1 to 8) instead of the saved level
  --data-dir DIR     keep the progress record, preferences and log file in DIR
                     (default: $XDG_DATA_HOME/plowtown or ~/.local/share/plowtown)
  --assets DIR       read scenes and templates from DIR (default: the installed assets,
                     share/plowtown beside the folder of the executable)
  --headless         run without a window, sound or GPU, with a fixed 1/60 s frame time
  --frames N         stop after N frames
  --seconds S        stop after S seconds of game time
  --seed N           seed for the game's random numbers (default 1)
  --report FILE      write run figures as JSON at exit (frames, game and wall seconds,
                     per-frame cost median / p99 / max in ms, peak memory, draw calls
                     and triangles of the last frame and at most; per level played: game
                     seconds, completed or not, coins earned, rescues, upgrades bought,
                     frame costs, draw calls and triangles at most, the rendered frame's
                     cost when the run draws; with --autoplay the player's own cost;
                     headless, the draw figures come from one frame a game second)
  --windowed WxH     open a window of W x H pixels (default 720x1280, scaled to fit)
  --fullscreen       fill the screen (F11 toggles)
  --screenshot FILE  draw offscreen (no display needed) at the --windowed size with a fixed
                     1/60 s frame time and write the last frame as a PNG; runs 60 frames
                     unless --frames or --seconds says otherwise
  --mute             no sound
  --audio-out FILE   write the game's mixed sound (music, ambience, effects) to FILE as a
                     WAV (mono, 16-bit, 22050 Hz), also --headless, where nothing is heard
  --quality Q        low (no shadows, at most 2 lamps a pixel), medium (512 shadow map, the
                     game's default) or high (1024 shadow map)
  --testing-ui       show the testers' overlay (level switcher)
  --save-every S     test hook: every S seconds of game time add one coin to the progress
                     record and save it as a focus loss does; before each save print
                     "save N crc XXXXXXXX" (the checksum of the file about to be written)
  --autoplay         the automatic player plays (watch it in a window, or --headless to run
                     fast); it plows, sells, buys upgrades, rescues and moves on level by level;
                     with --script, the script waits, checks, sets, calls and presses, but
                     does not steer
  --autoplay=screen  a player that steers only by what the screen shows (the guidance arrow,
                     the edge markers, the banners, the load gauge, the buttons, the snow in
                     view); --report gives its time per level as screenPlayerSeconds
  --stop-after-levels N
                     stop once N levels have been completed (their exit reached)
  --script FILE      play the commands of FILE (joystick X Y, release, wait S, press PATH,
                     key K, load N, set PATH VALUE, let NAME = PATH, expect COND, until COND
                     within S, call PATH.Action [VALUE], screenshot FILE.png; see
                     docs/scripts.md) and exit 0 when every expectation holds, 1 at the first
                     that fails, 2 on a malformed line; given again, the files run in order
  --trace FILE       write a line per frame to FILE: frame, scene, game time and a digest of
                     every active object's position, rotation and velocity (two runs of
                     one seed agree exactly while the digests do)
  --trace-objects A:B
                     with --trace, list every object's values (hexadecimal floats) after
                     each frame from A to B, to find the object where two runs part
                     (without --trace it does nothing)
  --help             show this text and exit
  --version          show the version and the git commit it was built from, and exit

Services: the ad, analytics, attribution, social and store review services are local
stand-ins and send nothing over the network. Analytics events are written, one JSON object
a line, to analytics.jsonl in the data directory (see --data-dir).
)";
  // "  NAME                  text", the text wrapped in its column (a long name on a line of its own).
  auto entry = [&text](const std::string& name, const std::string& what) {
    constexpr size_t kColumn = 24, kWidth = 92;
    text += "  " + name;
    text += 2 + name.size() < kColumn ? std::string(kColumn - 2 - name.size(), ' ') : "\n" + std::string(kColumn, ' ');
    size_t width = kColumn;
    std::istringstream words(what);
    for (std::string word; words >> word;) {
      if (width > kColumn && width + 1 + word.size() > kWidth) {
        text += "\n" + std::string(kColumn, ' ');
        width = kColumn;
      } else if (width > kColumn) {
        text += ' ';
        ++width;
      }
      text += word;
      width += word.size();
    }
    text += "\n";
  };
  text += "\nKeys (in a window):\n";
  for (const KeyHelp& k : Keys()) {
    std::string keys;
    for (const std::string& key : k.keys) keys += (keys.empty() ? "" : " / ") + key;
    entry(keys, k.action + k.more);
  }
  text += "\nFiles in the data directory:\n";
  for (const DataFileHelp& f : DataFiles()) entry(f.name, f.what);
  text += "\nExit status:\n";
  for (const ExitStatusHelp& e : ExitStatuses()) {
    std::string causes;
    for (const std::string& c : e.causes) causes += (causes.empty() ? "" : ", ") + c;
    entry(std::to_string(e.status), e.summary + (causes.empty() ? "" : ": " + causes));
  }
  return text;
}

const std::vector<KeyHelp>& Keys() {
  static const std::vector<KeyHelp> keys = {
      {{"drag", "WASD", "arrow keys"}, "steer",
       " (drag in the lower part of the screen: the floating joystick; a gamepad's left stick steers too)"},
      {{"click"}, "press a button", ""},
      {{"Esc"}, "pause", " (RESUME or QUIT; game time stands still meanwhile; Esc again resumes)"},
      {{"F1"}, "debug overlay", " (frame costs, scene inspector, testing panels)"},
      {{"F11"}, "full screen on / off", ""},
  };
  return keys;
}

const std::vector<ExitStatusHelp>& ExitStatuses() {
  static const std::vector<ExitStatusHelp> statuses = {
      {0, "success", {}},
      {1, "an internal error or the first failed script expectation", {}},
      {2,
       "bad input",
       {"an unknown or malformed option", "bad scene data", "a malformed script line", "a malformed services config",
        "a data directory or progress record that cannot be written", "a data directory another copy of the game is using",
        "an output file that could not be written whole"}},
  };
  return statuses;
}

const std::vector<DataFileHelp>& DataFiles() {
  static const std::vector<DataFileHelp> files = {
      {"Data", "the progress record, written atomically at the save points"},
      {"Preferences", "the preferences (among them the music and effects volumes)"},
      {"DeviceId", "the local device identifier"},
      {"StoreReview", "the store-review quota"},
      {"analytics.jsonl", "the local analytics events, one JSON object a line (then analytics.jsonl.1)"},
      {"plowtown.log", "the warnings and errors of the runs (then plowtown.log.1)"},
      {".lock", "held by the running game: one game per data directory"},
  };
  return files;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string_view value;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      auto eq = a.find('=');
      if (eq != std::string_view::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    auto need = [&](std::string_view& v) {
      if (hasInline) {
        v = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    auto noValue = [&]() {
      if (hasInline) {
        error = std::string(a) + " takes no value";
        return false;
      }
      return true;
    };
    std::string_view v;
    if (a == "--help" || a == "-h") {
      if (!noValue()) return false;
      o.help = true;
    } else if (a == "--version") {
      if (!noValue()) return false;
      o.version = true;
    } else if (a == "--headless") {
      if (!noValue()) return false;
      o.headless = true;
    } else if (a == "--level") {
      long long n;
      if (!need(v)) return false;
      if (!ParseInt(v, n) || n < 1 || n > 8) {
        error = "--level: expected a level from 1 to 8, got \"" + std::string(v) + "\"";
        return false;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--frames") {
      long long n;
      if (!need(v)) return false;
      if (!ParseInt(v, n) || n < 0) {
        error = "--frames: expected a whole number of frames, got \"" + std::string(v) + "\"";
        return false;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      double d;
      if (!need(v)) return false;
      if (!ParseDouble(v, d) || d < 0) {
        error = "--seconds: expected a number of seconds, got \"" + std::string(v) + "\"";
        return false;
      }
      o.seconds = d;
    } else if (a == "--seed") {
      uint64_t n;
      if (!need(v)) return false;
      if (!ParseUnsigned(v, n)) {
        error = "--seed: expected a whole number, got \"" + std::string(v) + "\"";
        return false;
      }
      o.seed = n;
    } else if (a == "--data-dir") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--data-dir: expected a directory";
        return false;
      }
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--assets: expected a directory";
        return false;
      }
      o.assetsDir = v;
    } else if (a == "--report") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--report: expected a file name";
        return false;
      }
      o.reportPath = v;
    } else if (a == "--audio-out") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--audio-out: expected a file name";
        return false;
      }
      o.audioOutPath = v;
    } else if (a == "--windowed") {
      if (!need(v)) return false;
      if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
        error = "--windowed: expected a size such as 720x1280, got \"" + std::string(v) + "\"";
        return false;
      }
    } else if (a == "--fullscreen") {
      if (!noValue()) return false;
      o.fullscreen = true;
    } else if (a == "--mute") {
      if (!noValue()) return false;
      o.mute = true;
    } else if (a == "--quality") {
      if (!need(v)) return false;
      if (v == "low") o.quality = 0;
      else if (v == "medium") o.quality = 1;
      else if (v == "high") o.quality = 2;
      else {
        error = "--quality: expected low, medium or high, got \"" + std::string(v) + "\"";
        return false;
      }
    } else if (a == "--testing-ui") {
      if (!noValue()) return false;
      o.testingUi = true;
    } else if (a == "--save-every") {
      double d;
      if (!need(v)) return false;
      if (!ParseDouble(v, d) || d <= 0) {
        error = "--save-every: expected a positive number of seconds, got \"" + std::string(v) + "\"";
        return false;
      }
      o.saveEvery = d;
    } else if (a == "--autoplay") {
      // Plain: the automatic player; =screen: the player that steers only by what the screen shows.
      if (hasInline && value != "screen") {
        error = "--autoplay: expected no value or \"screen\", got \"" + std::string(value) + "\"";
        return false;
      }
      o.autoplay = true;
      o.screenPlayer = hasInline;
    } else if (a == "--stop-after-levels") {
      long long n;
      if (!need(v)) return false;
      if (!ParseInt(v, n) || n < 1 || n > 1000) {
        error = "--stop-after-levels: expected a number of levels from 1 to 1000, got \"" + std::string(v) + "\"";
        return false;
      }
      o.stopAfterLevels = static_cast<int>(n);
    } else if (a == "--script") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--script: expected a file name";
        return false;
      }
      o.scriptPaths.emplace_back(v);
    } else if (a == "--screenshot") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--screenshot: expected a file name";
        return false;
      }
      o.screenshotPath = v;
    } else if (a == "--trace") {
      if (!need(v)) return false;
      if (v.empty()) {
        error = "--trace: expected a file name";
        return false;
      }
      o.tracePath = v;
    } else if (a == "--trace-objects") {
      if (!need(v)) return false;
      auto colon = v.find(':');
      long long from = 0, to = 0;
      if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), from) ||
          !ParseInt(v.substr(colon + 1), to) || from < 0 || to < from) {
        error = "--trace-objects: expected frames A:B with 0 <= A <= B, got \"" + std::string(v) + "\"";
        return false;
      }
      o.traceFrom = from;
      o.traceTo = to;
    } else {
      error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
      return false;
    }
  }
  if (o.headless && !o.screenshotPath.empty()) {
    error = "--screenshot needs the renderer: it cannot be used with --headless";
    return false;
  }
  return true;
}

}  // namespace pt
