/*
 * Keeps the process-wide list of sprite shapes and paints one RGBA image holding the font in its
 * upper half and sprite cells below. The constructor bakes the first usable font, or sets up box
 * glyphs, and then optionally rasterises the sprites. DrawSprites can run again later and picks up
 * where it stopped, raising the version so that a renderer can tell its copy is stale. Definitions
 * live in two parallel lists that are shared by every atlas, while pixels and texture coordinates
 * belong to one atlas.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/core/AssetReader.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSprites.h"

#ifdef PT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace pt {

namespace {

constexpr int kFontRows = 512;   // the font occupies the top half
constexpr int kCell = 128;       // sprite cell size
constexpr int kSpriteTop = 512;  // first sprite row

// Entry i describes the shape with value kBuiltInSprites + i, so entries must stay in the order
// they were added.
struct DefinedSprite {
  std::string name;
  std::vector<SpritePart> parts;
  SpriteCoverage coverage;  // drawn by this instead of the parts when set
};
// A static inside a function is built on first use, so sprites can be defined even from another
// file's static initialisers.
std::vector<DefinedSprite>& Defined() {
  static std::vector<DefinedSprite> d;
  return d;
}
// The position in this list is the SpriteShape value, which is why names are only ever appended.
std::vector<std::string>& SpriteNames() {
  static std::vector<std::string> n = {"Rect", "RoundedRect", "Circle", "Ring", "Arrow"};
  return n;
}
// The pointer refers into the vector and may dangle once another sprite is defined; ShapeFor
// copies the function straight away.
const SpriteCoverage* DefinedCoverage(SpriteShape s) {
  const int i = static_cast<int>(s) - kBuiltInSprites;
  const auto& d = Defined();
  return i >= 0 && i < static_cast<int>(d.size()) && d[i].coverage ? &d[i].coverage : nullptr;
}

// Coverage functions on the unit square (x right, y up) returning (grey, alpha).
using Ink = SpriteInk;
using Shape = SpriteCoverage;

float Len(float x, float y) { return std::sqrt(x * x + y * y); }
bool InBox(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
// Measures the distance to the nearest point of the box shrunk by r, which leaves straight edges
// alone and rounds the corners. r must not exceed half the shorter side, because std::clamp needs
// ordered bounds.
bool InRoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return InBox(x, y, x0, y0, x1, y1) && Len(x - cx, y - cy) <= r;
}
bool InCircle(float x, float y, float cx, float cy, float r) { return Len(x - cx, y - cy) <= r; }
// Both radii divide, so they must not be zero.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}
// A point is inside when it is not on different sides of the edges, so either winding works. A
// point exactly on an edge counts as inside.
bool InTriangle(float x, float y, Vec2 a, Vec2 b, Vec2 c) {
  auto side = [&](Vec2 p, Vec2 q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
  float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
Ink Solid(bool in, float grey = 1) { return in ? Ink{grey, 1} : Ink{1, 0}; }

Shape ShapeFor(SpriteShape s) {
  // Coverage must be tested before parts: a sprite defined by a function also has a parts list,
  // but an empty one, which would draw nothing.
  if (const SpriteCoverage* coverage = DefinedCoverage(s)) return *coverage;
  // The returned function holds a pointer into the definitions, so it must be used before another
  // sprite is defined. DrawSprites uses it up within one loop pass.
  if (const std::vector<SpritePart>* parts = UiSprites::Parts(s))
    return [parts](float x, float y) {
      for (const SpritePart& part : *parts)
        if (Covers(part, x, y)) return Ink{part.grey, 1};
      return Ink{1, 0};
    };
  switch (s) {
    case SpriteShape::Rect: return [](float, float) { return Ink{1, 1}; };
    case SpriteShape::RoundedRect:
      return [](float x, float y) { return Solid(InRoundBox(x, y, 0.02f, 0.02f, 0.98f, 0.98f, 0.22f)); };
    case SpriteShape::Circle: return [](float x, float y) { return Solid(InCircle(x, y, 0.5f, 0.5f, 0.48f)); };
    case SpriteShape::Ring:
      return [](float x, float y) {
        float d = Len(x - 0.5f, y - 0.5f);
        return Solid(d <= 0.48f && d >= 0.36f);
      };
    case SpriteShape::Arrow:
      return [](float x, float y) {
        return Solid(InTriangle(x, y, {0.5f, 0.98f}, {0.08f, 0.5f}, {0.92f, 0.5f}) ||
                     InBox(x, y, 0.33f, 0.04f, 0.67f, 0.52f));
      };
  }
  // Values that no case handles fill the whole cell.
  return [](float, float) { return Ink{1, 1}; };
}

}  // namespace

// This is the live list, so a sprite defined at run time is among the enum's names at once.
const std::vector<std::string>& EnumNames<SpriteShape>::Get() { return SpriteNames(); }

namespace {
SpriteShape DefineSprite(std::string_view name, std::vector<SpritePart> parts, SpriteCoverage coverage) {
  auto& names = SpriteNames();
  // A known name returns before the new drawing is looked at, which makes repeated definitions
  // harmless.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<SpriteShape>(i);
  // Each atlas has texture coordinates for kSpriteShapeCount shapes and no more. The refused name
  // is not recorded, so asking again logs again.
  if (static_cast<int>(names.size()) >= kSpriteShapeCount) {
    log::Error("UI sprite \"" + std::string(name) + "\": all " + std::to_string(kSpriteShapeCount) +
               " atlas cells are taken; it draws as Rect");
    return SpriteShape::Rect;
  }
  // Both lists grow together; adding to just one would shift every later shape onto the wrong
  // drawing.
  names.emplace_back(name);
  Defined().push_back({std::string(name), std::move(parts), std::move(coverage)});
  return static_cast<SpriteShape>(names.size() - 1);
}
}  // namespace

SpriteShape UiSprites::Define(std::string_view name, std::vector<SpritePart> parts) {
  return DefineSprite(name, std::move(parts), nullptr);
}

SpriteShape UiSprites::DefineCoverage(std::string_view name, SpriteCoverage coverage) {
  return DefineSprite(name, {}, std::move(coverage));
}

// A sprite defined by a coverage function yields an empty list here, not null. The pointer holds
// until the next definition.
const std::vector<SpritePart>* UiSprites::Parts(SpriteShape s) {
  int i = static_cast<int>(s) - kBuiltInSprites;
  auto& d = Defined();
  return i >= 0 && i < static_cast<int>(d.size()) ? &d[i].parts : nullptr;
}

int UiSprites::Count() { return static_cast<int>(SpriteNames().size()); }

bool Covers(const SpritePart& p, float x, float y) {
  const auto& v = p.v;
  switch (p.kind) {
    case SpritePart::Kind::Box: return InBox(x, y, v[0], v[1], v[2], v[3]);
    case SpritePart::Kind::RoundBox: return InRoundBox(x, y, v[0], v[1], v[2], v[3], v[4]);
    case SpritePart::Kind::Circle: return InCircle(x, y, v[0], v[1], v[2]);
    case SpritePart::Kind::Ellipse: return InEllipse(x, y, v[0], v[1], v[2], v[3]);
    case SpritePart::Kind::Triangle: return InTriangle(x, y, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
  }
  return false;
}

#ifdef PT_HAVE_FONTCONFIG
namespace {
// fontconfig's best match for the UI font, looked up once a process.
struct SystemFontMatch {
  std::string file;
  bool isUiFont = false;  // the family asked for, not a stand-in
};
const SystemFontMatch& MatchSystemFont() {
  // The static initialiser runs once, so a failed lookup is remembered as well, with an empty file
  // name.
  static const SystemFontMatch match = [] {
    SystemFontMatch m;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return m;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    if (pattern) {
      // fontconfig expects both substitutions before a match; they fill in the configured aliases
      // and default properties that the pattern leaves open.
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      if (FcPattern* font = FcFontMatch(config, pattern, &result)) {
        FcChar8* value = nullptr;
        // The string belongs to the matched pattern, so it is copied before that pattern is
        // destroyed.
        if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
          m.file = reinterpret_cast<const char*>(value);
        // A font can carry several family names; the loop asks for them by index until there are
        // no more.
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
          if (std::string_view(reinterpret_cast<const char*>(value)) == "DejaVu Sans") m.isUiFont = true;
        FcPatternDestroy(font);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return m;
  }();
  return match;
}
}  // namespace
#endif

std::vector<std::string> UiFontCandidates(const std::string& bundledFont) {
  std::vector<std::string> out;
#ifdef PT_HAVE_FONTCONFIG
  const SystemFontMatch& system = MatchSystemFont();
  if (system.isUiFont) out.push_back(system.file);
#endif
  if (!bundledFont.empty()) out.push_back(bundledFont);
#ifdef PT_HAVE_FONTCONFIG
  if (!system.isUiFont && !system.file.empty()) out.push_back(system.file);
#endif
  return out;
}

UiAtlas::UiAtlas(const std::string& fontPath, const std::string& bundledFont, bool withSprites)
    : pixels_(static_cast<size_t>(kWidth) * kHeight * 4, 0) {
  // An explicit path replaces the candidate list entirely: if it fails, the boxes are used and no
  // other font is tried.
  BakeFont(fontPath.empty() ? UiFontCandidates(bundledFont) : std::vector<std::string>{fontPath});
  if (withSprites) DrawSprites();
}

void UiAtlas::BakeFont(const std::vector<std::string>& candidates) {
  // The first candidate that reads (through the asset reader, so a phone's package serves it)
  // and parses as a font.
  constexpr size_t kMaxFontBytes = 32u << 20;
  std::string data, error, failures;
  // stb_truetype keeps a pointer to the font bytes in here, so data must stay unchanged while info
  // is in use.
  stbtt_fontinfo info;
  bool parsed = false;
  for (const std::string& path : candidates) {
    data.clear();
    if (!AssetReader::Current().Read(path, kMaxFontBytes, data, error)) {
      failures += "; " + error;
      continue;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const int offset =
        data.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;  // 12: the table directory's head
    if (offset >= 0 && stbtt_InitFont(&info, bytes, offset)) {
      fontPath_ = path;
      parsed = true;
      break;
    }
    failures += "; " + path + ": not a font stb_truetype reads";
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(kWidth) * kFontRows, 0);
  std::array<stbtt_bakedchar, 96> baked{};
  // The bake result is positive only when all 96 characters from code 32 fit into the font rows.
  // Otherwise the box glyphs take over, just as when nothing parsed.
  if (parsed && stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(data.data()), 0, kBakeHeight, bitmap.data(),
                                     kWidth, kFontRows, 32, 96, baked.data()) > 0) {
    hasFont_ = true;
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = ascent * scale;
    // descent is negative below the baseline, so subtracting it adds height. With ascent 1500,
    // descent -500 and no gap, the scale is 64 / 2000 = 0.032, giving an ascent of 48 and a line
    // height of 64.
    lineHeight_ = (ascent - descent + gap) * scale;
    for (int i = 0; i < 96; ++i) {
      const auto& b = baked[i];
      AtlasGlyph& g = glyphs_[i];
      // Divided by the height of the full image, not of the font bitmap, so glyphs end at or above
      // v = 0.5.
      g.uv0 = {b.x0 / float(kWidth), b.y0 / float(kHeight)};
      g.uv1 = {b.x1 / float(kWidth), b.y1 / float(kHeight)};
      g.offset = {b.xoff, b.yoff};
      g.size = {float(b.x1 - b.x0), float(b.y1 - b.y0)};
      g.advance = b.xadvance;
    }
    for (int y = 0; y < kFontRows; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
        // Colour stays white even where coverage is zero, so filtered glyph edges do not darken.
        p[0] = p[1] = p[2] = 255;
        p[3] = bitmap[static_cast<size_t>(y) * kWidth + x];
      }
  } else {
    // Each failure was added with a leading "; ", and substr(2) drops the first one.
    log::Warning("ui: no font found" + (failures.empty() ? std::string() : " (" + failures.substr(2) + ")") +
                 "; text shows as boxes");
    fontPath_.clear();
    for (auto& g : glyphs_) {
      // The box starts 4 pixels right of the pen and is 28 wide; an advance of 36 leaves 4 pixels
      // after it too.
      g.offset = {4, -40};
      g.size = {28, 40};
      g.advance = 36;
    }
  }
  // A solid white block for untextured quads (and the box glyph without a font).
  for (int y = kHeight - 8; y < kHeight; ++y)
    for (int x = kWidth - 8; x < kWidth; ++x) {
      uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  // The middle of the 8 x 8 block, 1020 / 1024 on both axes, so filtering around it reads only
  // white.
  whiteUV_ = {(kWidth - 4) / float(kWidth), (kHeight - 4) / float(kHeight)};
  if (!hasFont_)
    for (auto& g : glyphs_) g.uv0 = g.uv1 = whiteUV_;
}

void UiAtlas::DrawSprites() {
  constexpr int kSamples = 4;  // 4 x 4 supersampling for smooth edges
  const int count = UiSprites::Count();
  // Leaves the version alone when nothing is new, which spares the renderer an upload.
  if (spritesDrawn_ >= count) return;
  for (int s = spritesDrawn_; s < count; ++s) {
    Shape shape = ShapeFor(static_cast<SpriteShape>(s));
    // Eight cells to a row: sprite 10 lands in column 2 of row 1, at x 256 and y 640.
    int cx = (s % 8) * kCell, cy = kSpriteTop + (s / 8) * kCell;
    for (int py = 0; py < kCell; ++py)
      for (int px = 0; px < kCell; ++px) {
        float grey = 0, alpha = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            float u = (px + (sx + 0.5f) / kSamples) / kCell;
            float v = 1.0f - (py + (sy + 0.5f) / kSamples) / kCell;  // image rows go down
            Ink ink = shape(u, v);
            alpha += ink.alpha;
            // Grey is weighted by alpha so clear samples do not tint an edge. With 8 of 16 samples
            // covered at grey 0.5, grey sums to 4 and alpha to 8, giving grey 0.5 and alpha 0.5.
            grey += ink.grey * ink.alpha;
          }
        float n = kSamples * kSamples;
        float a = alpha / n;
        float g = alpha > 0 ? grey / alpha : 1.0f;
        uint8_t* p = &pixels_[(static_cast<size_t>(cy + py) * kWidth + cx + px) * 4];
        p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(g * 255));
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    // Half a texel in, so bilinear filtering never reads the neighbouring cell.
    spriteUV_[s * 2] = {(cx + 0.5f) / kWidth, (cy + 0.5f) / kHeight};
    spriteUV_[s * 2 + 1] = {(cx + kCell - 0.5f) / kWidth, (cy + kCell - 0.5f) / kHeight};
  }
  // The first batch does not count as a change, because UiSystem::Atlas draws it before the
  // renderer takes its first copy.
  if (spritesDrawn_ > 0) ++version_;
  spritesDrawn_ = count;
}

const AtlasGlyph& UiAtlas::Glyph(char c) const {
  // The cast keeps bytes above 127 from turning negative. 'A' is 65 and gives index 33; a two-byte
  // UTF-8 letter shows as two question marks.
  int i = static_cast<unsigned char>(c) - 32;
  if (i < 0 || i >= 96) i = '?' - 32;
  return glyphs_[i];
}

void UiAtlas::SpriteUV(SpriteShape s, Vec2& uv0, Vec2& uv1) const {
  int i = static_cast<int>(s);
  if (i < 0 || i >= spritesDrawn_) i = 0;  // not (yet) drawn: the plain rectangle
  uv0 = spriteUV_[i * 2];
  uv1 = spriteUV_[i * 2 + 1];
}

}  // namespace pt
