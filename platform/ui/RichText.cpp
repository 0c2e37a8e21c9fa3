/*
 * Scans the text once, collecting plain characters until a recognised tag appears. The collected
 * text is then emitted with the state in force before the tag, and only afterwards does the tag
 * change that state. Colours form a stack and strike-through is a counter, independent of each
 * other, so the two kinds may overlap without being properly nested. Stripping reuses the parser,
 * so it drops exactly the tags that parsing recognises.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>

namespace pt {

namespace {

// Names in the table must be lower case, because NamedColor lowers only the name it is given.
struct Named {
  const char* name;
  const char* hex;
};
// The usual web colour names; "green" is the darker #008000 and "lime" the bright one.
constexpr Named kNames[] = {
    {"aqua", "#00FFFF"},    {"black", "#000000"},    {"blue", "#0000FF"},      {"brown", "#A52A2A"},
    {"cyan", "#00FFFF"},    {"darkblue", "#0000A0"}, {"fuchsia", "#FF00FF"},   {"green", "#008000"},
    {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
    {"magenta", "#FF00FF"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
    {"orange", "#FFA500"},  {"purple", "#800080"},   {"red", "#FF0000"},       {"silver", "#C0C0C0"},
    {"teal", "#008080"},    {"white", "#FFFFFF"},    {"yellow", "#FFFF00"},
};

enum class TagKind { None, ColorOpen, ColorClose, StrikeOpen, StrikeClose };

// Reads a tag starting at text[i] == '<'; sets len to its length.
TagKind ReadTag(std::string_view text, size_t i, size_t& len, Color& color) {
  // The tag ends at the first '>'. For "<color=red>" at i = 0, end is 10, the body is the 9
  // characters between the brackets and len is 11.
  size_t end = text.find('>', i);
  if (end == std::string_view::npos) return TagKind::None;
  std::string_view body = text.substr(i + 1, end - i - 1);
  len = end - i + 1;
  // Tag words are matched exactly, so "<S>" stays text, although colour names ignore case.
  if (body == "s") return TagKind::StrikeOpen;
  if (body == "/s") return TagKind::StrikeClose;
  if (body == "/color") return TagKind::ColorClose;
  constexpr std::string_view kColor = "color=";
  if (body.substr(0, kColor.size()) == kColor) {
    std::string_view value = body.substr(kColor.size());
    // The size check keeps a single quote character from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
      if (Color::FromHex(value, color)) return TagKind::ColorOpen;
      return TagKind::None;
    }
    if (NamedColor(value, color)) return TagKind::ColorOpen;
  }
  return TagKind::None;
}

}  // namespace

bool NamedColor(std::string_view name, Color& out) {
  std::string lower(name);
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
  // which plain char can produce for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (auto& n : kNames)
    if (lower == n.name) return Color::FromHex(n.hex, out);
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
  std::vector<TextRun> runs;
  std::vector<Color> colors;  // open colour tags, innermost last
  int strikeDepth = 0;
  std::string pending;
  auto current = [&] { return TextRun{"", colors.empty() ? baseColor : colors.back(), strikeDepth > 0}; };
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun r = current();
    // Tags with no text between them can leave the state unchanged. In "a<s></s>b" the "b" joins
    // the run of "a", giving one run "ab".
    if (!runs.empty() && runs.back().color == r.color && runs.back().strike == r.strike) {
      runs.back().text += pending;
    } else {
      r.text = std::move(pending);
      runs.push_back(std::move(r));
    }
    // A moved-from string has an unspecified value, so it is cleared before reuse.
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      size_t len = 0;
      Color c;
      TagKind k = ReadTag(text, i, len, c);
      if (k != TagKind::None) {
        // Must come before the switch, or the text ahead of the tag would take the tag's new
        // state.
        flush();
        switch (k) {
          case TagKind::ColorOpen: colors.push_back(c); break;
          case TagKind::ColorClose:
            // A closing tag with nothing open changes no state but is still removed from the text.
            if (!colors.empty()) colors.pop_back();
            break;
          // Counting keeps outer tags in force: in "<s>a<s>b</s>c</s>" the "c" is still struck
          // through.
          case TagKind::StrikeOpen: ++strikeDepth; break;
          case TagKind::StrikeClose:
            if (strikeDepth > 0) --strikeDepth;
            break;
          case TagKind::None: break;
        }
        i += len;
        continue;
      }
    }
    // A '<' that starts no known tag also lands here and is kept; scanning resumes at the next
    // character.
    pending += text[i++];
  }
  // The last stretch has no tag after it to trigger a flush. Tags left open simply apply to the
  // end.
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  // The base colour has no effect on the result, since only the text of each run is used.
  for (auto& r : ParseRichText(text, Color{})) out += r.text;
  return out;
}

}  // namespace pt
