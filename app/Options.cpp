/*
 * Turns the command line into an Options struct and builds the --help text, both from one static
 * table. A row pairs an option's spellings and help with a Store that checks the value and writes
 * the field. ParseOptions looks an argument up with FindOption, takes its value from after '=' or
 * from the next argument, and hands it to that Store. HelpText prints the same rows through
 * OptionsHelp, so a new row is parsed and described at once, then adds the key, data file and exit
 * status lists. Options not given keep whatever the caller's struct held.
 */
#include "app/Options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>

namespace pt {
namespace {

// Succeeds only when the number fills the whole text: from_chars stops at the first character it
// can't use, so "12abc" leaves p short of the end and is refused. Empty text, a leading space or
// '+', and a number too big for long long fail too. Use out only after true; "12abc" has already
// put 12 in it.
bool ParseInt(std::string_view s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// As ParseInt, but over the full uint64_t range. For an unsigned type from_chars takes no minus
// sign, so "-1" is refused instead of wrapping to a huge number.
bool ParseUnsigned(std::string_view s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "WxH" with both sides from 16 to 8192.
bool ParseSize(std::string_view s, int& w, int& h) {
  // Splits at the first 'x': "720x1280" gives "720" and "1280". With a second 'x', as in
  // "16x16x16", the right part is "16x16", which ParseInt refuses for its leftover text.
  auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  long long a, b;
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  // Both sides are written only after both have passed, so a refused size leaves w and h as they
  // were. The range check also makes the narrowing to int lossless.
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Takes a finite number that fills the whole text. The isfinite test is needed in both branches
// because from_chars and strtod alike read "inf" and "nan" as numbers.
bool ParseDouble(std::string_view s, double& out) {
#if defined(__cpp_lib_to_chars)
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#else
  // A standard library without floating-point from_chars (the browser build's): strtod, held
  // to what from_chars takes (no sign '+', space or hexadecimal).
  if (s.empty() || s[0] == '+' || s.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) return false;
  // strtod reads up to a terminating null, which a string_view doesn't promise, so the text is
  // copied first.
  const std::string text(s);
  char* end = nullptr;
  // strtod sets errno on overflow but doesn't clear it on success; without this reset an older
  // error would make a good number fail.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// How an option takes its value: a switch takes none; a name (of a file or directory) or a
// value takes one, and the error for a refused value quotes it.
enum class Takes { Nothing, Name, Value };

// Stores a value in its field; false when the value is refused.
using Store = std::function<bool(std::string_view, Options&)>;

// One command-line option: its spelling(s), what it takes, how it is checked and stored, what
// the error expects, and its --help entry.
struct OptionRow {
  std::vector<std::string_view> names;  // the first is the one --help shows
  // Decides in ParseOptions whether a value is fetched at all, and whether the error quotes it.
  Takes takes;
  std::string_view argument;  // its name in --help ("N", "FILE"); empty for a switch
  // Writes to Options only once the value has passed its checks, so a refused value changes
  // nothing. New rows should keep to that.
  Store store;
  // Empty for switches: their stores return true whatever happens, so this text isn't reached.
  std::string_view expected;  // "a level from 1 to 8": "--level: expected ..."
  std::string_view help;      // lines of the --help text, each after the option's column
};

// Captures a pointer to the member, not to an object, so the table can be built before any Options
// exists and its rows work on whichever one is passed in. The value is ignored.
Store Switch(bool Options::*field) {
  return [field](std::string_view, Options& o) {
    o.*field = true;
    return true;
  };
}

// A file or directory name: anything but empty.
Store Name(std::string Options::*field) {
  return [field](std::string_view v, Options& o) {
    if (v.empty()) return false;
    o.*field = v;
    return true;
  };
}

// A whole number from lo to hi.
template <class T>
Store Whole(T Options::*field, long long lo, long long hi) {
  return [field, lo, hi](std::string_view v, Options& o) {
    long long n;
    // The order matters: n is uninitialised until ParseInt succeeds, and the range is tested on
    // the long long before the cast. With a 32-bit int, 4294967297 cast first would become 1 and
    // pass as a level.
    if (!ParseInt(v, n) || n < lo || n > hi) return false;
    o.*field = static_cast<T>(n);
    return true;
  };
}

// Seconds: from 0 on, or above 0 when `positive`.
Store Seconds(double Options::*field, bool positive) {
  return [field, positive](std::string_view v, Options& o) {
    double d;
    // d is read only after a successful parse. Zero passes for --seconds (positive false) but not
    // for --save-every (positive true).
    if (!ParseDouble(v, d) || d < 0 || (positive && d == 0)) return false;
    o.*field = d;
    return true;
  };
}

// As the upper bound for Whole it refuses nothing further: ParseInt already fails on anything
// larger.
constexpr long long kNoLimit = LLONG_MAX;

// The rows are built on the first call and stay unchanged, so pointers from FindOption remain
// valid. Their order is the order of --help. The text fields are string_views onto literals; a row
// made from a temporary std::string would be left dangling.
const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> rows = {
      {{"--level"},
       Takes::Value,
       "N",
       Whole(&Options::level, 1, 8),
       "a level from 1 to 8",
       "start at level N (1 to 8) instead of the saved level"},
      {{"--data-dir"},
       Takes::Name,
       "DIR",
       Name(&Options::dataDir),
       "a directory",
       "keep the progress record, preferences and log file in DIR\n"
       "(default: $XDG_DATA_HOME/plowtown or ~/.local/share/plowtown)"},
      {{"--assets"},
       Takes::Name,
       "DIR",
       Name(&Options::assetsDir),
       "a directory",
       "read scenes and templates from DIR (default: the installed assets,\n"
       "share/plowtown beside the folder of the executable)"},
      {{"--headless"},
       Takes::Nothing,
       "",
       Switch(&Options::headless),
       "",
       "run without a window, sound or GPU, with a fixed 1/60 s frame time"},
      {{"--frames"},
       Takes::Value,
       "N",
       Whole(&Options::frames, 0, kNoLimit),
       "a whole number of frames",
       "stop after N frames"},
      {{"--seconds"},
       Takes::Value,
       "S",
       Seconds(&Options::seconds, false),
       "a number of seconds",
       "stop after S seconds of game time"},
      {{"--seed"},
       Takes::Value,
       "N",
       [](std::string_view v, Options& o) {
         // Parsed as unsigned rather than through Whole, whose long long would cut off the upper
         // half of the seed range. Zero is accepted.
         uint64_t n;
         if (!ParseUnsigned(v, n)) return false;
         o.seed = n;
         return true;
       },
       "a whole number",
       "seed for the game's random numbers (default 1)"},
      {{"--report"},
       Takes::Name,
       "FILE",
       Name(&Options::reportPath),
       "a file name",
       "write run figures as JSON at exit (frames, game and wall seconds,\n"
       "per-frame cost median / p99 / max in ms, peak memory, draw calls\n"
       "and triangles of the last frame and at most; per level played: game\n"
       "seconds, completed or not, coins earned, rescues, upgrades bought,\n"
       "frame costs, draw calls and triangles at most, the rendered frame's\n"
       "cost when the run draws; with --autoplay the player's own cost;\n"
       "headless, the draw figures come from one frame a game second)"},
      {{"--windowed"},
       Takes::Value,
       "WxH",
       [](std::string_view v, Options& o) { return ParseSize(v, o.windowWidth, o.windowHeight); },
       "a size such as 720x1280",
       "open a window of W x H pixels (default 720x1280, scaled to fit)"},
      {{"--fullscreen"}, Takes::Nothing, "", Switch(&Options::fullscreen), "", "fill the screen (F11 toggles)"},
      {{"--screenshot"},
       Takes::Name,
       "FILE",
       Name(&Options::screenshotPath),
       "a file name",
       "draw offscreen (no display needed) at the --windowed size with a fixed\n"
       "1/60 s frame time and write the last frame as a PNG; runs 60 frames\n"
       "unless --frames or --seconds says otherwise"},
      {{"--mute"}, Takes::Nothing, "", Switch(&Options::mute), "", "no sound"},
      {{"--audio-out"},
       Takes::Name,
       "FILE",
       Name(&Options::audioOutPath),
       "a file name",
       "write the game's mixed sound (music, ambience, effects) to FILE as a\n"
       "WAV (mono, 16-bit, 22050 Hz), also --headless, where nothing is heard"},
      {{"--quality"},
       Takes::Value,
       "Q",
       [](std::string_view v, Options& o) {
         constexpr std::string_view kLevels[] = {"low", "medium", "high"};
         auto q = std::find(std::begin(kLevels), std::end(kLevels), v);
         if (q == std::end(kLevels)) return false;
         // The position in kLevels is the stored number, so "medium" gives 1. The order must match
         // the meanings listed at Options::quality.
         o.quality = static_cast<int>(q - std::begin(kLevels));
         return true;
       },
       "low, medium or high",
       "low (no shadows, at most 2 lamps a pixel), medium (512 shadow map, the\n"
       "game's default) or high (1024 shadow map)"},
      {{"--testing-ui"},
       Takes::Nothing,
       "",
       Switch(&Options::testingUi),
       "",
       "show the testers' overlay (level switcher)"},
      {{"--save-every"},
       Takes::Value,
       "S",
       Seconds(&Options::saveEvery, true),
       "a positive number of seconds",
       "test hook: every S seconds of game time add one coin to the progress\n"
       "record and save it as a focus loss does; before each save print\n"
       "\"save N crc XXXXXXXX\" (the checksum of the file about to be written)"},
      {{"--autoplay"},
       Takes::Nothing,
       "",
       Switch(&Options::autoplay),
       "",
       "the automatic player plays (watch it in a window, or --headless to run\n"
       "fast); it plows, sells, buys upgrades, rescues and moves on level by level;\n"
       "with --script, the script waits, checks, sets, calls and presses, but\n"
       "does not steer"},
      {{"--autoplay=screen"},
       Takes::Nothing,
       "",
       [](std::string_view, Options& o) {
         // Sets both flags, so this form also counts as --autoplay wherever that flag is tested.
         o.autoplay = o.screenPlayer = true;
         return true;
       },
       "",
       "a player that steers only by what the screen shows (the guidance arrow,\n"
       "the edge markers, the banners, the load gauge, the buttons, the snow in\n"
       "view); --report gives its time per level as screenPlayerSeconds"},
      {{"--stop-after-levels"},
       Takes::Value,
       "N",
       Whole(&Options::stopAfterLevels, 1, 1000),
       "a number of levels from 1 to 1000",
       "stop once N levels have been completed (their exit reached)"},
      {{"--script"},
       Takes::Name,
       "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return false;
         // Appends where other rows overwrite: a repeated --script adds a file, while a repeated
         // --report keeps the last name.
         o.scriptPaths.emplace_back(v);
         return true;
       },
       "a file name",
       "play the commands of FILE (joystick X Y, release, wait S, press PATH,\n"
       "key K, load N, set PATH VALUE, let NAME = PATH, expect COND, until COND\n"
       "within S, call PATH.Action [VALUE], screenshot FILE.png; see\n"
       "docs/scripts.md) and exit 0 when every expectation holds, 1 at the first\n"
       "that fails, 2 on a malformed line; given again, the files run in order"},
      {{"--trace"},
       Takes::Name,
       "FILE",
       Name(&Options::tracePath),
       "a file name",
       "write a line per frame to FILE: frame, scene, game time and a digest of\n"
       "every active object's position, rotation and velocity (two runs of\n"
       "one seed agree exactly while the digests do)"},
      {{"--trace-objects"},
       Takes::Value,
       "A:B",
       [](std::string_view v, Options& o) {
         auto colon = v.find(':');
         long long from = 0, to = 0;
         // The missing colon is tested first, since npos + 1 wraps to 0 and the whole text would
         // be parsed as the second number. "10:20" gives 10 and 20, "5:5" is a single frame, and
         // "20:10" is refused, so the empty default range 1:0 can't be typed in.
         if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), from) ||
             !ParseInt(v.substr(colon + 1), to) || from < 0 || to < from)
           return false;
         o.traceFrom = from;
         o.traceTo = to;
         return true;
       },
       "frames A:B with 0 <= A <= B",
       "with --trace, list every object's values (hexadecimal floats) after\n"
       "each frame from A to B, to find the object where two runs part\n"
       "(without --trace it does nothing)"},
      {{"--help", "-h"}, Takes::Nothing, "", Switch(&Options::help), "", "show this text and exit"},
      {{"--version"},
       Takes::Nothing,
       "",
       Switch(&Options::version),
       "",
       "show the version and the git commit it was built from, and exit"},
  };
  return rows;
}

// Matches a whole spelling, with no abbreviations; null when no row has it. ParseOptions relies on
// the exact match to tell "--autoplay=screen" from "--autoplay" with a value.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : OptionTable())
    if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return &row;
  return nullptr;
}

// "  --level N          start at ...": the text in its column, an option too long for the
// column on a line of its own.
std::string OptionsHelp() {
  constexpr size_t kColumn = 21;
  const std::string indent(kColumn, ' ');
  std::string text;
  for (const OptionRow& row : OptionTable()) {
    std::string entry(2, ' ');
    entry += row.names.front();
    if (!row.argument.empty()) (entry += ' ') += row.argument;
    // Keeps at least two spaces before the help text. "  --screenshot FILE" is 19 characters and
    // just fits in 21; "  --stop-after-levels N" is 23, so its text starts on the next line.
    if (entry.size() + 2 <= kColumn)
      entry.append(kColumn - entry.size(), ' ');
    else
      (entry += '\n') += indent;
    std::string_view help = row.help;
    // Moves one help line at a time into the entry and indents the next. The last line has no
    // newline, so it is left in help and added after the loop. Only the local view shrinks, not
    // the table's.
    for (size_t nl; (nl = help.find('\n')) != std::string_view::npos; help.remove_prefix(nl + 1))
      ((entry += help.substr(0, nl)) += '\n') += indent;
    (text += entry) += help;
    text += '\n';
  }
  return text;
}

}  // namespace

std::string HelpText() {
  std::string text = "Usage: plowtown [options]\n\nDrive the snow plow, clear the town, rescue everyone.\n\nOptions:\n";
  text += OptionsHelp() + R"(
Services: the ad, analytics, attribution, social and store review services are local
stand-ins and send nothing over the network. Analytics events are written, one JSON object
a line, to analytics.jsonl in the data directory (see --data-dir).
)";
  // "  NAME                  text", the text wrapped in its column (a long name on a line of its own).
  auto entry = [&text](const std::string& name, const std::string& what) {
    // A name shares its line with the text only if a space is left before the column:
    // "analytics.jsonl" gets 7 spaces, while "drag / WASD / arrow keys" would reach 26 and goes on
    // a line of its own.
    constexpr size_t kColumn = 24, kWidth = 92;
    text += "  " + name;
    text += 2 + name.size() < kColumn ? std::string(kColumn - 2 - name.size(), ' ') : "\n" + std::string(kColumn, ' ');
    // Tracks the length of the current line; being equal to kColumn means no word is on it yet, so
    // no space is due.
    size_t width = kColumn;
    std::istringstream words(what);
    for (std::string word; words >> word;) {
      // The 1 is the space before the word: at width 85 a 6-letter word ends exactly at 92 and
      // stays, a 7-letter one wraps. A word too long for any line is still written, and the first
      // test keeps it from leaving an empty line ahead of it.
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
    // The two parts are joined without a separator, so a non-empty `more` in Keys() has to begin
    // with its own space.
    entry(keys, k.action + k.more);
  }
  text += "\nFiles in the data directory:\n";
  for (const DataFileHelp& f : DataFiles()) entry(f.name, f.what);
  text += "\nExit status:\n";
  for (const ExitStatusHelp& e : ExitStatuses()) {
    std::string causes;
    for (const std::string& c : e.causes) causes += (causes.empty() ? "" : ", ") + c;
    // The colon appears only when there are causes: status 0 reads "success", status 2 "bad input:
    // an unknown or malformed option, ...".
    entry(std::to_string(e.status), e.summary + (causes.empty() ? "" : ": " + causes));
  }
  return text;
}

const std::vector<KeyHelp>& Keys() {
  static const std::vector<KeyHelp> keys = {
      {{"drag", "WASD", "arrow keys"},
       "steer",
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
        "a data directory or progress record that cannot be written",
        "a data directory another copy of the game is using", "an output file that could not be written whole"}},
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

// Works left to right and stops at the first error, so options before it are already stored in o
// when this returns false. Starts at 1 because argv[0] is the program's name.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string_view value;
    bool hasInline = false;
    // A form spelled whole in the table ("--autoplay=screen") is an option of its own.
    if (a.rfind("--", 0) == 0 && !FindOption(a)) {
      // Splits at the first '=', so "--report=a=b.json" keeps "a=b.json" as its value.
      // "--autoplay=fast" isn't in the table whole, becomes "--autoplay" with a value, and is
      // refused as a switch. Short forms such as "-h" aren't split.
      auto eq = a.find('=');
      if (eq != std::string_view::npos) {
        // The value has to be cut out before the next line shortens a to the name.
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        // Tells "--report=", an empty value that Name refuses, from "--report", which takes the
        // next argument.
        hasInline = true;
      }
    }
    const OptionRow* row = FindOption(a);
    if (!row) {
      // Quotes argv[i] because a may have lost its "=value" part by now.
      error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
      return false;
    }
    const std::string name(a);
    if (row->takes == Takes::Nothing) {
      if (hasInline) {
        error = name + " takes no value";
        return false;
      }
    } else if (!hasInline) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      // Advancing i keeps the value from being read as an option on the next pass. It is taken
      // whatever it looks like, so "--frames -5" gets as far as the range check and its message.
      value = argv[++i];
    }
    // For a switch the value is empty and unused. "--level=9" fails here with: --level: expected a
    // level from 1 to 8, got "9".
    if (!row->store(value, o)) {
      error = name + ": expected " + std::string(row->expected);
      if (row->takes == Takes::Value) error += ", got \"" + std::string(value) + "\"";
      return false;
    }
  }
  // Checked after the loop so that the order of the two options makes no difference.
  if (o.headless && !o.screenshotPath.empty()) {
    error = "--screenshot needs the renderer: it cannot be used with --headless";
    return false;
  }
  return true;
}

}  // namespace pt
