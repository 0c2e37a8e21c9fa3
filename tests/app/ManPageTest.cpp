// The manual page lists exactly the options of --help, with the same argument names, so the
// two cannot drift: a new flag in --help fails here until dist/plowtown.6 describes it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace pt {
namespace {

using OptionList = std::map<std::string, std::string>;  // option -> its argument name ("" for none)

bool IsOptionName(const std::string& w) { return w.size() > 1 && w[0] == '-' && w != "--"; }

// The words of a line, with ", " between spellings read as a space.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    while (!w.empty() && w.back() == ',') w.pop_back();
    if (!w.empty() && w != ",") out.push_back(w);
  }
  return out;
}

// "  --level N          start at ...", "  --stop-after-levels N" (the text on the next line) and
// "  -h, --help         ..." (each spelling is listed): the entry is the text before two spaces.
OptionList HelpOptions(const std::string& help) {
  OptionList out;
  std::istringstream in(help);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("  -", 0) != 0) continue;
    const size_t gap = l.find("  ", 2);
    const std::string entry = l.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
    std::vector<std::string> names;
    std::string arg;
    for (auto& w : Words(entry)) {
      if (IsOptionName(w) && arg.empty()) names.push_back(w);
      else if (arg.empty()) arg = w;
    }
    for (auto& n : names) out[n] = arg;
  }
  return out;
}

// Plain text of one man-format tag line: the font macro, font escapes, quotes and "\-" undone.
std::string Plain(std::string l) {
  if (!l.empty() && l[0] == '.') l = l.find(' ') == std::string::npos ? "" : l.substr(l.find(' ') + 1);
  std::string out;
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '-') {
      out += '-', ++i;
    } else if (l[i] == '\\' && i + 2 < l.size() && l[i + 1] == 'f') {
      i += 2;  // \fB, \fI, \fR, \fP
    } else if (l[i] != '"') {
      out += l[i];
    }
  }
  return out;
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
    std::vector<std::string> names;
    std::string arg;
    for (auto& w : Words(Plain(l))) {
      if (IsOptionName(w) && arg.empty()) names.push_back(w);
      else if (arg.empty()) arg = w;
    }
    for (auto& n : names) out[n] = arg;
  }
  return out;
}

// "--level" as the man format writes it: "\-\-level".
std::string ManEscaped(const std::string& option) {
  std::string out;
  for (char c : option) c == '-' ? out += "\\-" : out += c;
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
                    << (arg.empty() ? ".B " : ".BI ") << ManEscaped(option)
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
