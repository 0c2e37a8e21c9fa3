// The command line: every option's refusal names the option and what it expects (quoting the
// value for a malformed one), and the values are stored whether given inline or after the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace pt {
namespace {

// Runs argument lists through ParseOptions in-process and compares the exact error text or the
// stored fields. The helper puts a program name in front, as main would receive it, and points
// argv into its own by-value copy of the strings, so the pointers hold for this call and the
// callers' lists stay unchanged. The insertion has to come before the pointers are collected,
// because it moves the strings. Refusals are tried one per fresh Options, while the accepted
// values share a single call.
bool Parse(std::vector<std::string> args, Options& o, std::string& error) {
  args.insert(args.begin(), "plowtown");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(OptionsTest, EachRefusalNamesTheOptionAndWhatItExpects) {
  // Numeric cases sit just past a limit: level 9 of 8, 1001 levels of 1000, and
  // 18446744073709551616, which is 2^64 and one more than an unsigned 64-bit seed can hold.
  // "--level=" counts as a given but empty value, unlike "--frames" at the end of the line, which
  // has none.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--level", "9"}, "--level: expected a level from 1 to 8, got \"9\""},
      {{"--level="}, "--level: expected a level from 1 to 8, got \"\""},
      {{"--frames", "1.5"}, "--frames: expected a whole number of frames, got \"1.5\""},
      {{"--seconds", "nan"}, "--seconds: expected a number of seconds, got \"nan\""},
      {{"--seed", "-1"}, "--seed: expected a whole number, got \"-1\""},
      {{"--seed", "18446744073709551616"}, "--seed: expected a whole number, got \"18446744073709551616\""},
      {{"--data-dir="}, "--data-dir: expected a directory"},
      {{"--assets="}, "--assets: expected a directory"},
      {{"--report="}, "--report: expected a file name"},
      {{"--audio-out="}, "--audio-out: expected a file name"},
      {{"--script="}, "--script: expected a file name"},
      {{"--screenshot="}, "--screenshot: expected a file name"},
      {{"--trace="}, "--trace: expected a file name"},
      {{"--windowed", "15x100"}, "--windowed: expected a size such as 720x1280, got \"15x100\""},
      {{"--quality", "ultra"}, "--quality: expected low, medium or high, got \"ultra\""},
      {{"--save-every", "0"}, "--save-every: expected a positive number of seconds, got \"0\""},
      {{"--stop-after-levels", "1001"},
       "--stop-after-levels: expected a number of levels from 1 to 1000, got \"1001\""},
      {{"--trace-objects", "5:3"}, "--trace-objects: expected frames A:B with 0 <= A <= B, got \"5:3\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"-h=1"}, "unknown option \"-h=1\" (see --help)"},
      {{"--bogus=3"}, "unknown option \"--bogus=3\" (see --help)"},
      {{"--headless", "--screenshot", "s.png"}, "--screenshot needs the renderer: it cannot be used with --headless"},
  };
  for (const auto& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
    // The whole text is compared, so rewording a message in the parser means changing it here too.
    EXPECT_EQ(error, c.error) << c.args[0];
  }
}

TEST(OptionsTest, ValuesAreStoredInlineOrAfterTheName) {
  Options o;
  std::string error;
  // The values sit on the edges of what is allowed: level 8, 0 frames, seed 2^64 - 1, width 16,
  // 1000 levels. Options after -h are still read, as the checks of mute and autoplay show.
  ASSERT_TRUE(Parse({"--level=8",       "--frames",  "0",
                     "--seconds=2.5",   "--seed",    "18446744073709551615",
                     "--windowed",      "16x8192",   "--quality=high",
                     "--script",        "a.txt",     "--script=b.txt",
                     "--trace-objects", "0:0",       "--stop-after-levels=1000",
                     "--save-every",    "0.5",       "-h",
                     "--mute",          "--autoplay"},
                    o, error))
      << error;
  EXPECT_EQ(o.level, 8);
  EXPECT_EQ(o.frames, 0);
  // Exact comparison works because 2.5 and 0.5 have exact binary forms.
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.windowWidth, 16);
  EXPECT_EQ(o.windowHeight, 8192);
  EXPECT_EQ(o.quality, 2);
  EXPECT_EQ(o.scriptPaths, (std::vector<std::string>{"a.txt", "b.txt"}));  // in order
  EXPECT_EQ(o.traceFrom, 0);
  EXPECT_EQ(o.traceTo, 0);
  EXPECT_EQ(o.stopAfterLevels, 1000);
  EXPECT_EQ(o.saveEvery, 0.5);
  EXPECT_TRUE(o.help && o.mute && o.autoplay);
  EXPECT_FALSE(o.headless || o.fullscreen || o.testingUi || o.version);
}

}  // namespace
}  // namespace pt
