// Sprites defined by parts beside the built-in shapes: named in scene data like the built-in
// ones, drawn into the atlas in part order.
#include <gtest/gtest.h>

#include "platform/data/AssetDatabase.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

using K = SpritePart::Kind;

// The atlas pixel (grey, alpha) at a point of a sprite's unit square.
std::pair<int, int> PixelAt(const UiAtlas& atlas, SpriteShape s, float x, float y) {
  Vec2 uv0, uv1;
  atlas.SpriteUV(s, uv0, uv1);
  int px = static_cast<int>((uv0.x + (uv1.x - uv0.x) * x) * UiAtlas::kWidth);
  int py = static_cast<int>((uv0.y + (uv1.y - uv0.y) * (1 - y)) * UiAtlas::kHeight);
  const uint8_t* p = &atlas.Pixels()[(static_cast<size_t>(py) * UiAtlas::kWidth + px) * 4];
  return {p[0], p[3]};
}

TEST(UiSpritesTest, ADefinedSpriteDrawsItsPartsInOrderAndKeepsItsFirstDrawing) {
  // A dark dot over a light box; a triangle elsewhere.
  SpriteShape s = UiSprites::Define(
      "TestDotOnBox", {SpritePart{K::Circle, {0.5f, 0.5f, 0.1f}, 0.2f}, SpritePart{K::Box, {0.1f, 0.1f, 0.9f, 0.9f}, 1},
                       SpritePart{K::Triangle, {0.9f, 0.95f, 0.99f, 0.95f, 0.95f, 0.99f}}});
  EXPECT_GE(static_cast<int>(s), kBuiltInSprites);
  EXPECT_EQ(UiSprites::Define("TestDotOnBox", {}), s) << "a known name keeps its sprite";
  EXPECT_EQ(UiSprites::Define("Circle", {}), SpriteShape::Circle) << "built-in names stay built in";
  EXPECT_EQ(UiSprites::Parts(SpriteShape::Circle), nullptr);
  ASSERT_NE(UiSprites::Parts(s), nullptr);
  EXPECT_EQ(UiSprites::Parts(s)->size(), 3u);

  UiAtlas atlas;  // draws every sprite known at its start
  struct Case {
    float x, y;
    int grey, alpha;
  } cases[] = {{0.5f, 0.5f, 51, 255},   // the dot, drawn over the box
               {0.3f, 0.3f, 255, 255},  // the box
               {0.05f, 0.5f, 255, 0}};  // neither: clear
  for (const Case& c : cases) {
    auto [grey, alpha] = PixelAt(atlas, s, c.x, c.y);
    EXPECT_EQ(alpha, c.alpha) << c.x << ", " << c.y;
    if (c.alpha) {
      EXPECT_EQ(grey, c.grey) << c.x << ", " << c.y;
    }
  }

  // One defined after the atlas was built is drawn on the next call, and the version moves so
  // the texture is uploaded again.
  const int version = atlas.Version();
  SpriteShape late = UiSprites::Define("TestLateBox", {SpritePart{K::Box, {0, 0, 1, 1}, 0.5f}});
  atlas.DrawSprites();
  EXPECT_GT(atlas.Version(), version);
  EXPECT_EQ(PixelAt(atlas, late, 0.5f, 0.5f).second, 255);
}

// The atlas for laying text out bakes the font alone: the same glyphs as the whole atlas, no
// sprite drawn until drawing asks for them.
TEST(UiSpritesTest, TheTextAtlasHasTheGlyphsAndDrawsTheSpritesOnlyWhenAsked) {
  UiAtlas full;
  UiAtlas text("", "", false);
  for (char c = 32; c < 127; ++c) {
    EXPECT_EQ(text.Glyph(c).advance, full.Glyph(c).advance) << c;
    EXPECT_EQ(text.Glyph(c).size, full.Glyph(c).size) << c;
    EXPECT_EQ(text.Glyph(c).offset, full.Glyph(c).offset) << c;
  }
  EXPECT_EQ(text.WhiteUV(), full.WhiteUV());
  EXPECT_EQ(PixelAt(text, SpriteShape::Circle, 0.5f, 0.5f).second, PixelAt(text, SpriteShape::Rect, 0.5f, 0.5f).second)
      << "no circle drawn yet: its place is the plain rectangle's";
  text.DrawSprites();
  EXPECT_EQ(text.Pixels(), full.Pixels());
}

using UiSpritesSceneTest = test::EngineTest;

TEST_F(UiSpritesSceneTest, SceneDataNamesDefinedSpritesAndRefusesUnknownOnes) {
  RegisterUiComponents();
  InstallUi(*engine);
  SpriteShape s = UiSprites::Define("TestSceneSprite", {SpritePart{K::Circle, {0.5f, 0.5f, 0.4f}}});
  AssetDatabase db("");
  std::string err;
  ASSERT_TRUE(db.LoadSceneText(scene(), R"({"objects": [{"id": 1, "name": "Icon", "components": [
      {"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "TestSceneSprite"}}]}]})",
                               "icon.json", err))
      << err;
  EXPECT_EQ(scenes().FindByName("Icon")->GetComponent<Image>()->sprite, s);
  EXPECT_FALSE(db.LoadSceneText(scene(), R"({"objects": [{"id": 2, "name": "Odd", "components": [
      {"type": "Image", "fields": {"sprite": "TestNoSuchSprite"}}]}]})",
                                "odd.json", err));
  EXPECT_NE(err.find("TestNoSuchSprite"), std::string::npos) << err;
}

}  // namespace
}  // namespace pt
