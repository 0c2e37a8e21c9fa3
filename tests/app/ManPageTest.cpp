// The manual page lists exactly the options of --help, with the same argument names, so the
// two cannot drift: a new flag in --help fails here until dist/plowtown.6 describes it. The keys,
// exit statuses and data files --help prints come from app/Options.cpp's lists, and the page
// and the README are checked against those lists too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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
      if (IsOptionName(w) && arg.empty())
        names.push_back(w);
      else if (arg.empty())
        arg = w;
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
      if (IsOptionName(w) && arg.empty())
        names.push_back(w);
      else if (arg.empty())
        arg = w;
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

std::string ReadSource(const std::string& rel) {
  std::ifstream in(PT_SOURCE_DIR "/" + rel);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lower case with every run of white space one space, for comparing prose across line breaks.
std::string Folded(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// Whether `word` is in `text` with no letter or digit joined to either end ("F1" is not in "F11").
bool HasWord(const std::string& text, const std::string& word) {
  const std::string t = Folded(text), w = Folded(word);
  auto joined = [&](size_t i) { return i < t.size() && std::isalnum(static_cast<unsigned char>(t[i])); };
  for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1))
    if ((at == 0 || !joined(at - 1)) && !joined(at + w.size())) return true;
  return false;
}

// The .TP entries of one section of the page: the tag's plain text, then its paragraph's.
std::vector<std::pair<std::string, std::string>> ManEntries(const std::string& page, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(page);
  bool inSection = false, tag = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(".SH", 0) == 0) {
      inSection = Plain(l) == section;
      continue;
    }
    if (!inSection) continue;
    if (l == ".TP") {
      tag = true;
    } else if (tag) {
      out.emplace_back(Plain(l), "");
      tag = false;
    } else if (!out.empty()) {
      out.back().second += " " + Plain(l);
    }
  }
  return out;
}

// The README's lines from the one starting with `first` to the next blank line or heading.
std::string ReadmePart(const std::string& readme, const std::string& first) {
  const size_t at = readme.find("\n" + first);
  if (at == std::string::npos) return "";
  size_t end = readme.find("\n\n", at + 1);
  if (first.rfind("## ", 0) == 0) end = readme.find("\n## ", at + 1);
  return readme.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST(ManPage, ListsTheOptionsOfHelp) {
  const std::string page = ReadSource("dist/plowtown.6");
  ASSERT_FALSE(page.empty()) << "dist/plowtown.6 is missing";
  const OptionList help = HelpOptions(HelpText());
  const OptionList man = ManOptions(page);
  ASSERT_GE(help.size(), 10u) << "the --help parser found too few options:\n" << HelpText();
  for (auto& [option, arg] : help) {
    auto it = man.find(option);
    if (it == man.end()) {
      ADD_FAILURE() << "dist/plowtown.6 does not describe " << option << "; add under .SH OPTIONS:\n.TP\n"
                    << (arg.empty() ? ".B " : ".BI ") << ManEscaped(option) << (arg.empty() ? "" : " \" " + arg + "\"")
                    << "\n<what it does>";
    } else {
      EXPECT_EQ(it->second, arg) << option << ": --help and the man page name its argument differently";
    }
  }
  for (auto& [option, arg] : man)
    EXPECT_TRUE(help.count(option)) << "dist/plowtown.6 describes " << option << ", which --help does not list";
}

// KEYS, EXIT STATUS and FILES tell what --help tells: each key with its action, each status with
// every cause, each file of the data directory; and nothing those lists do not hold (a page
// saying Esc quits while it pauses fails here).
TEST(ManPage, DescribesTheKeysExitStatusesAndFilesOfHelp) {
  const std::string page = ReadSource("dist/plowtown.6");
  ASSERT_FALSE(page.empty()) << "dist/plowtown.6 is missing";

  const auto keys = ManEntries(page, "KEYS");
  ASSERT_FALSE(keys.empty()) << "dist/plowtown.6 has no KEYS entries";
  for (const auto& [tag, text] : keys) {
    auto k = std::find_if(Keys().begin(), Keys().end(), [&](const KeyHelp& h) {
      return std::all_of(h.keys.begin(), h.keys.end(), [&](const std::string& key) { return HasWord(tag, key); });
    });
    if (k == Keys().end()) {
      ADD_FAILURE() << "dist/plowtown.6 KEYS: \"" << tag
                    << "\" is no key of app/Options.cpp's Keys() (spelled as there)";
      continue;
    }
    EXPECT_NE(Folded(text).find(Folded(k->action)), std::string::npos)
        << "dist/plowtown.6 KEYS: " << tag << " does not say it does \"" << k->action << "\": " << text;
  }
  for (const KeyHelp& k : Keys())
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const auto& e) { return HasWord(e.first, k.keys[0]); }))
        << "dist/plowtown.6 KEYS has no entry for " << k.keys[0];

  const auto statuses = ManEntries(page, "EXIT STATUS");
  EXPECT_EQ(statuses.size(), ExitStatuses().size()) << "dist/plowtown.6 EXIT STATUS lists other statuses";
  for (const ExitStatusHelp& e : ExitStatuses()) {
    auto m = std::find_if(statuses.begin(), statuses.end(),
                          [&](const auto& s) { return s.first == std::to_string(e.status); });
    if (m == statuses.end()) {
      ADD_FAILURE() << "dist/plowtown.6 EXIT STATUS has no entry for " << e.status;
      continue;
    }
    for (const std::string& what : [&] {
           auto v = e.causes;
           v.push_back(e.summary);
           return v;
         }())
      EXPECT_NE(Folded(m->second).find(Folded(what)), std::string::npos)
          << "dist/plowtown.6 EXIT STATUS " << e.status << " does not name \"" << what << "\": " << m->second;
  }

  std::vector<std::string> files;  // the data directory's, by name
  std::string filesText;
  const std::string home = "~/.local/share/plowtown/";
  for (const auto& [tag, text] : ManEntries(page, "FILES")) {
    if (tag.rfind(home, 0) == 0) files.push_back(tag.substr(home.size()));
    filesText += tag + " " + text + " ";
  }
  std::vector<std::string> expected;
  for (const DataFileHelp& f : DataFiles()) expected.push_back(f.name);
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected) << "dist/plowtown.6 FILES: the entries " << home << "NAME differ from DataFiles()";
  EXPECT_TRUE(HasWord(filesText, "audio/music.json"))
      << "dist/plowtown.6 FILES does not name the installed music score";
}

// The README's controls table, exit status paragraph and data directory paragraph tell the same.
TEST(ManPage, TheReadmeDescribesTheKeysExitStatusesAndFilesOfHelp) {
  const std::string readme = ReadSource("README.md");
  const std::string controls = ReadmePart(readme, "## Controls");
  ASSERT_FALSE(controls.empty()) << "README.md has no Controls section";
  std::istringstream rows(controls);
  std::vector<std::string> table;
  for (std::string row; std::getline(rows, row);)
    if (row.rfind("| ", 0) == 0) table.push_back(row);
  for (const KeyHelp& k : Keys()) {
    auto row = std::find_if(table.begin(), table.end(), [&](const std::string& r) {
      return std::all_of(k.keys.begin(), k.keys.end(), [&](const std::string& key) { return HasWord(r, key); });
    });
    if (row == table.end()) {
      ADD_FAILURE() << "README.md Controls: no row names all of " << ::testing::PrintToString(k.keys);
      continue;
    }
    EXPECT_NE(Folded(*row).find(Folded(k.action)), std::string::npos)
        << "README.md Controls: the row of " << k.keys[0] << " does not say \"" << k.action << "\": " << *row;
  }

  const std::string exits = ReadmePart(readme, "Exit status:");
  ASSERT_FALSE(exits.empty()) << "README.md has no \"Exit status:\" paragraph";
  for (const ExitStatusHelp& e : ExitStatuses()) {
    EXPECT_TRUE(HasWord(exits, std::to_string(e.status) + " on"))
        << "README.md: exit status " << e.status << " is missing";
    for (const std::string& what : [&] {
           auto v = e.causes;
           v.push_back(e.summary);
           return v;
         }())
      EXPECT_NE(Folded(exits).find(Folded(what)), std::string::npos)
          << "README.md's exit statuses do not name \"" << what << "\": " << exits;
  }

  const std::string data = ReadmePart(readme, "The data directory holds");
  ASSERT_FALSE(data.empty()) << "README.md has no \"The data directory holds\" paragraph";
  for (const DataFileHelp& f : DataFiles())
    EXPECT_NE(data.find("`" + f.name + "`"), std::string::npos)
        << "README.md's data directory does not name `" << f.name << "`";
}

TEST(ManPage, TheParsersReadBothFormats) {
  OptionList help = HelpOptions(
      "Options:\n  --level N          start at level N\n  --headless         no window\n"
      "  --stop-after-levels N\n                     stop once N levels\n  --windowed WxH     a size\n"
      "  -h, --help         this text\n\nKeys:\n  P                  pause\n");
  EXPECT_EQ(help, (OptionList{{"--level", "N"},
                              {"--headless", ""},
                              {"--stop-after-levels", "N"},
                              {"--windowed", "WxH"},
                              {"-h", ""},
                              {"--help", ""}}));
  OptionList man = ManOptions(
      ".SH SYNOPSIS\n.TP\n.B plowtown\n.SH OPTIONS\n.TP\n.BI \\-\\-level \" N\"\nStart at \\fIN\\fR.\n"
      ".TP\n.B \\-\\-headless\nNo window.\n.TP\n.BR \\-h \", \" \\-\\-help\nHelp.\n"
      ".SH KEYS\n.TP\n.B F1\nOverlay.\n");
  EXPECT_EQ(man, (OptionList{{"--level", "N"}, {"--headless", ""}, {"-h", ""}, {"--help", ""}}));
}

}  // namespace
}  // namespace pt
