/*
 * Turns a label's marked-up text into positioned quads. LayoutText splits the text into runs,
 * flattens them into characters that remember their run, and hands them to Place, which calls
 * BreakLines and then walks each line with a pen. With auto-size on, Place runs repeatedly at
 * different sizes and its fits flag steers a binary search. Nothing is kept between calls.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace pt {

namespace {

// One character plus the index of its run, so colour and strike-through survive when line breaking
// moves characters about.
struct Char {
  char c;
  int run;
};

struct Line {
  std::vector<Char> chars;
  float width = 0;
};

// Breaks the characters into lines at '\n' and, with wrapping, before a word that would pass
// maxWidth (a word longer than a line is cut where it overflows).
std::vector<Line> BreakLines(const std::vector<Char>& chars, float scale, float maxWidth, bool wrap,
                             const UiAtlas& atlas) {
  std::vector<Line> lines(1);
  auto advance = [&](char c) { return atlas.Glyph(c).advance * scale; };
  for (const Char& ch : chars) {
    if (ch.c == '\n') {
      lines.emplace_back();
      continue;
    }
    Line* line = &lines.back();
    float w = advance(ch.c);
    // A space never starts a new line, and an empty line accepts a character of any width, so a
    // rectangle narrower than one glyph still gets one character per line.
    if (wrap && ch.c != ' ' && line->width + w > maxWidth && !line->chars.empty()) {
      // Move the current word to a new line if the line has an earlier space.
      size_t space = line->chars.size();
      while (space > 0 && line->chars[space - 1].c != ' ') --space;
      Line next;
      // Here space is one past the last space. If "ab cd" overflows at the next letter, space is
      // 3: "cd" moves down and the line shrinks to "ab". With no space, next starts empty and the
      // word is cut here.
      if (space > 0) {
        next.chars.assign(line->chars.begin() + static_cast<long>(space), line->chars.end());
        line->chars.resize(space - 1);  // drop the breaking space
      }
      line->width = 0;
      for (auto& k : line->chars) line->width += advance(k.c);
      for (auto& k : next.chars) next.width += advance(k.c);
      lines.push_back(std::move(next));
      // The push may have reallocated the vector, so the old pointer must not be used again.
      line = &lines.back();
    }
    line->chars.push_back(ch);
    line->width += w;
  }
  return lines;
}

TextLayoutResult Place(const Text& label, const std::vector<TextRun>& runs, const std::vector<Char>& chars,
                       const UiRect& rect, const UiAtlas& atlas, float size) {
  TextLayoutResult out;
  out.fontSize = size;
  // Atlas metrics are pixels at the bake height of 64, so a size of 48 scales them by 0.75.
  float scale = size / UiAtlas::kBakeHeight;
  Vec2 rs = rect.Size();
  std::vector<Line> lines = BreakLines(chars, scale, rs.x, label.wrap, atlas);
  float lineH = atlas.LineHeight() * scale * label.lineSpacing;
  float blockH = lineH * static_cast<float>(lines.size());
  float widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.width);
  out.extent = {widest, blockH};
  out.fits = widest <= rs.x + 0.01f && blockH <= rs.y + 0.01f;

  int a = static_cast<int>(label.alignment);
  int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
  float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + blockH * 0.5f : rect.min.y + blockH;
  Vec2 white = atlas.WhiteUV();
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    std::string plain;
    float x = col == 0 ? rect.min.x : col == 1 ? rect.Center().x - line.width * 0.5f : rect.max.x - line.width;
    float baseline = top - atlas.Ascent() * scale * label.lineSpacing - lineH * static_cast<float>(li);
    float strikeStart = 0;
    int strikeRun = -1;
    // Closes the open bar at xEnd; with none open it does nothing. At size 48 the bar is centred
    // 13.44 above the baseline and reaches 1.92 either way.
    auto endStrike = [&](float xEnd) {
      if (strikeRun < 0) return;
      float y = baseline + size * 0.28f, half = std::max(size * 0.04f, 1.0f);
      out.strikes.push_back({{strikeStart, y - half}, {xEnd, y + half}, white, white, runs[strikeRun].color});
      strikeRun = -1;
    };
    for (const Char& ch : line.chars) {
      plain += ch.c;
      const TextRun& run = runs[ch.run];
      // Neighbouring struck runs of equal colour share one bar; a colour change ends it and the
      // next test opens another.
      if (strikeRun >= 0 && (!run.strike || !(runs[strikeRun].color == run.color))) endStrike(x);
      if (run.strike && strikeRun < 0) {
        strikeRun = ch.run;
        strikeStart = x;
      }
      const AtlasGlyph& g = atlas.Glyph(ch.c);
      if (ch.c != ' ' && g.size.x > 0) {
        // Glyph offsets count downwards from the baseline while the canvas counts upwards, hence
        // the minus.
        Vec2 tl{x + g.offset.x * scale, baseline - g.offset.y * scale};
        Vec2 mn{tl.x, tl.y - g.size.y * scale}, mx{tl.x + g.size.x * scale, tl.y};
        out.glyphs.push_back({mn, mx, g.uv0, g.uv1, run.color});
      }
      x += g.advance * scale;
    }
    endStrike(x);
    out.lines.push_back(std::move(plain));
  }
  return out;
}

}  // namespace

TextLayoutResult LayoutText(const Text& label, const UiRect& rect, const UiAtlas& atlas) {
  std::vector<TextRun> runs = ParseRichText(label.text, label.color);
  std::vector<Char> chars;
  for (size_t r = 0; r < runs.size(); ++r)
    for (char c : runs[r].text) chars.push_back({c, static_cast<int>(r)});
  if (!label.autoSize) return Place(label, runs, chars, rect, atlas, label.fontSize);
  // Largest size that fits, searched between minSize and maxSize.
  float lo = std::min(label.minSize, label.maxSize), hi = std::max(label.minSize, label.maxSize);
  TextLayoutResult best = Place(label, runs, chars, rect, atlas, hi);
  if (best.fits) return best;
  // Twelve halvings narrow a range of 10 to 72 to about 0.015 units.
  for (int i = 0; i < 12; ++i) {
    float mid = (lo + hi) * 0.5f;
    if (Place(label, runs, chars, rect, atlas, mid).fits)
      lo = mid;
    else
      hi = mid;
  }
  // lo is either a size that was seen to fit or the untouched minimum, in which case fits may be
  // false.
  return Place(label, runs, chars, rect, atlas, lo);
}

}  // namespace pt
