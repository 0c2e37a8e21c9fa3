#pragma once
// The one texture the UI draws from: font glyphs baked with stb_truetype and the procedural
// sprites (built-in and defined, see UiSprites.h), rasterised on the CPU at start-up. White RGB with coverage in alpha
// (sprites use grey levels for inner detail), so vertex colours tint everything; one texture means the whole UI is one
// draw call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace pt {

// The UI font the game ships, relative to the assets folder (DejaVu Sans Bold, with its licence
// beside it).
inline constexpr const char* kBundledUiFont = "fonts/DejaVuSans-Bold.ttf";

struct AtlasGlyph {
  Vec2 uv0{0}, uv1{0};  // texture corners (uv0 top-left of the glyph in the image)
  Vec2 offset{0};       // from the pen position to the glyph's top-left, pixels, y down
  Vec2 size{0};         // glyph box, pixels
  float advance = 0;    // pen advance, pixels
};

class UiAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 1024;
  static constexpr float kBakeHeight = 64;  // pixel height glyphs are baked at

  // Builds the atlas with the font at fontPath, or when it is empty the first of
  // UiFontCandidates(bundledFont) that reads. Fonts are read through the asset reader. Without
  // a font, text lays out with a box glyph and a warning naming what was tried is logged once.
  // Without `withSprites` only the font is baked (enough to lay text out); DrawSprites adds the
  // sprites when drawing needs them.
  explicit UiAtlas(const std::string& fontPath = "", const std::string& bundledFont = "", bool withSprites = true);

  bool HasFont() const { return hasFont_; }
  const std::string& FontPath() const { return fontPath_; }
  // Glyph of a printable ASCII character; others map to '?'.
  const AtlasGlyph& Glyph(char c) const;
  float Ascent() const { return ascent_; }  // pixels above the baseline at kBakeHeight
  float LineHeight() const { return lineHeight_; }
  // Texture corners of a sprite and of a solid white texel.
  void SpriteUV(SpriteShape s, Vec2& uv0, Vec2& uv1) const;
  Vec2 WhiteUV() const { return whiteUV_; }

  // RGBA8, rows top to bottom.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Bumped whenever the pixels change, so a renderer knows to upload again.
  int Version() const { return version_; }
  // Draws the sprites defined (UiSprites::Define) since the atlas was built or last called.
  void DrawSprites();

 private:
  void BakeFont(const std::vector<std::string>& candidates);
  std::vector<uint8_t> pixels_;
  std::array<AtlasGlyph, 96> glyphs_{};
  std::array<Vec2, kSpriteShapeCount * 2> spriteUV_{};
  Vec2 whiteUV_{0};
  std::string fontPath_;
  bool hasFont_ = false;
  float ascent_ = 48;
  float lineHeight_ = 64;
  int version_ = 1;
  int spritesDrawn_ = 0;
};

// The UI font's files in the order they are tried: the system's DejaVu Sans Bold (found
// through fontconfig, where the build has it), then bundledFont (the copy in the assets; the
// path the asset reader is given), then whatever bold sans fontconfig offers instead.
std::vector<std::string> UiFontCandidates(const std::string& bundledFont);

}  // namespace pt
