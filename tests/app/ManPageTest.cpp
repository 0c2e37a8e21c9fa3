// The manual page lists exactly the options of --help, with the same argument names, so the
// two cannot drift: a new flag in --help fails here until dist/plowtown.6 describes it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace pt {
namespace {

using OptionList = std::map<std::string, std::string>;  // option -> its argument name ("" for none)

// "  --level N          start at ...", "  --stop-after-levels N" (the text on the next line) and
// "  -h, --help         ..." (each spelling is listed).
OptionList HelpOptions(const std::string& help) {
  OptionList out;
  static const std::regex line(
      R"(^  ((?:--?[A-Za-z0-9][A-Za-z0-9-]*)(?:, --?[A-Za-z0-9][A-Za-z0-9-]*)*)(?: ([A-Z][A-Za-z0-9]*))?(?:\s{2,}.*)?$)");
  static const std::regex name(R"(--?[A-Za-z0-9][A-Za-z0-9-]*)");
  std::istringstream in(help);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    const std::string names = m[1], arg = m[2];
    for (std::sregex_iterator it(names.begin(), names.end(), name), end; it != end; ++it) out[it->str()] = arg;
  }
  return out;
}

// Plain text of one man-format line: macros, font escapes, quotes and "\-" undone.
std::string Plain(std::string l) {
  l = std::regex_replace(l, std::regex(R"(^\.(B|I|BI|IB|BR|RB|IR|RI)\s+)"), "");
  l = std::regex_replace(l, std::regex(R"(\\f[BIRP])"), "");
  l = std::regex_replace(l, std::regex(R"(\\-)"), "-");
  l = std::regex_replace(l, std::regex("\""), "");
  return std::regex_replace(l, std::regex(R"(\s+)"), " ");
}

// The tags of the .TP entries of the OPTIONS section.
OptionList ManOptions(const std::string& page) {
  OptionList out;
  std::istringstream in(page);
  bool inOptions = false, tag = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(".SH", 0) == 0) {
      inOptions = l == ".SH OPTIONS";
      continue;
    }
    if (!inOptions) continue;
    if (l == ".TP") {
      tag = true;
      continue;
    }
    if (!tag) continue;
    tag = false;
    // "--level N", "-h, --help": the spellings, then the argument name.
    std::istringstream words(std::regex_replace(Plain(l), std::regex(" ?, ?"), " "));
    std::vector<std::string> names;
    std::string arg;
    for (std::string w; words >> w;) {
      if (w.size() > 1 && w[0] == '-' && arg.empty()) {
        names.push_back(w);
      } else if (arg.empty()) {
        arg = w;
      }
    }
    for (auto& n : names) out[n] = arg;
  }
  return out;
}

TEST(ManPage, ListsTheOptionsOfHelp) {
  std::ifstream in(PT_SOURCE_DIR "/dist/plowtown.6");
  ASSERT_TRUE(in) << "dist/plowtown.6 is missing";
  std::stringstream page;
  page << in.rdbuf();
  const OptionList help = HelpOptions(HelpText());
  const OptionList man = ManOptions(page.str());
  ASSERT_GE(help.size(), 10u) << "the --help parser found too few options:\n" << HelpText();
  for (auto& [option, arg] : help) {
    auto it = man.find(option);
    if (it == man.end()) {
      ADD_FAILURE() << "dist/plowtown.6 does not describe " << option << "; add under .SH OPTIONS:\n.TP\n"
                    << (arg.empty() ? ".B " : ".BI ") << std::regex_replace(option, std::regex("-"), "\\-")
                    << (arg.empty() ? "" : " \" " + arg + "\"") << "\n<what it does>";
    } else {
      EXPECT_EQ(it->second, arg) << option << ": --help and the man page name its argument differently";
    }
  }
  for (auto& [option, arg] : man)
    EXPECT_TRUE(help.count(option)) << "dist/plowtown.6 describes " << option << ", which --help does not list";
}

TEST(ManPage, TheParsersReadBothFormats) {
  OptionList help = HelpOptions(
      "Options:\n  --level N          start at level N\n  --headless         no window\n"
      "  --stop-after-levels N\n                     stop once N levels\n  --windowed WxH     a size\n"
      "  -h, --help         this text\n\nKeys:\n  P                  pause\n");
  EXPECT_EQ(help, (OptionList{{"--level", "N"}, {"--headless", ""}, {"--stop-after-levels", "N"}, {"--windowed", "WxH"},
                              {"-h", ""}, {"--help", ""}}));
  OptionList man = ManOptions(
      ".SH SYNOPSIS\n.TP\n.B plowtown\n.SH OPTIONS\n.TP\n.BI \\-\\-level \" N\"\nStart at \\fIN\\fR.\n"
      ".TP\n.B \\-\\-headless\nNo window.\n.TP\n.BR \\-h \", \" \\-\\-help\nHelp.\n"
      ".SH KEYS\n.TP\n.B F1\nOverlay.\n");
  EXPECT_EQ(man, (OptionList{{"--level", "N"}, {"--headless", ""}, {"-h", ""}, {"--help", ""}}));
}

}  // namespace
}  // namespace pt
