// Opaque Standard and Unlit materials that differ only in "_Color" draw as one material with the
// colour per instance; anything else that differs, blending, or a change to a material keeps them
// apart.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/ColorBatching.h"
#include "platform/render/Material.h"

namespace pt::test {
namespace {

Material Colored(ShaderId shader, const Color& c) {
  Material m(shader);
  m.SetColor("_Color", c);
  return m;
}

TEST(ColorBatchingTest, MaterialsDifferingOnlyInColourShareOneAndTheColourMovesToTheTint) {
  ColorBatching b;
  Material red = Colored(ShaderId::Standard, {1, 0, 0, 1}), blue = Colored(ShaderId::Standard, {0, 0, 1, 1});
  Vec4 t1{1}, t2{0.5f, 0.5f, 0.5f, 1};
  const Material* a = b.Resolve(red, t1);
  const Material* c = b.Resolve(blue, t2);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a->MainColor(), Color(1, 1, 1, 1));
  EXPECT_EQ(t1, Vec4(1, 0, 0, 1));
  EXPECT_EQ(t2, Vec4(0, 0, 0.5f, 1)) << "the renderer's own tint still multiplies";
  // Asked again (the next frame) the answer is the same.
  Vec4 t3{1};
  EXPECT_EQ(b.Resolve(red, t3), a);
  EXPECT_EQ(t3, Vec4(1, 0, 0, 1));
}

TEST(ColorBatchingTest, WhatElseDiffersKeepsMaterialsApart) {
  struct Case {
    const char* what;
    std::function<void(Material&)> change;
    bool shared;
  } cases[] = {
      {"emission",
       [](Material& m) {
         m.SetColor("_EmissionColor", {1, 1, 0, 1});
       },
       false},
      {"cover", [](Material& m) { m.SetFloat("_CoverAmount", 0.5f); }, false},
      {"double-sided", [](Material& m) { m.DoubleSided(true); }, false},
      {"queue", [](Material& m) { m.RenderQueue(2100); }, false},
      {"only the colour",
       [](Material& m) {
         m.SetColor("_Color", {0, 1, 0, 1});
       },
       true},
  };
  for (const Case& k : cases) {
    ColorBatching b;
    Material base = Colored(ShaderId::Standard, {1, 0, 0, 1}), other = base;
    k.change(other);
    Vec4 t{1};
    EXPECT_EQ(b.Resolve(base, t) == b.Resolve(other, t), k.shared) << k.what;
  }
}

TEST(ColorBatchingTest, BlendedAndOtherShadersAreLeftAlone) {
  ColorBatching b;
  Material alpha = Colored(ShaderId::Standard, {1, 0, 0, 0.5f});
  alpha.Blend(BlendMode::Alpha);
  Material blit(ShaderId::Blit);
  Vec4 t{1};
  EXPECT_EQ(b.Resolve(alpha, t), &alpha);
  EXPECT_EQ(b.Resolve(blit, t), &blit);
  EXPECT_EQ(t, Vec4(1));
  // Unlit batches among its own kind, never with Standard.
  Vec4 u{1};
  Material unlit = Colored(ShaderId::Unlit, {1, 0, 0, 1}), standard = Colored(ShaderId::Standard, {1, 0, 0, 1});
  EXPECT_NE(b.Resolve(unlit, u), b.Resolve(standard, u));
}

TEST(ColorBatchingTest, AChangedMaterialIsLookedAtAgain) {
  ColorBatching b;
  Material m = Colored(ShaderId::Standard, {1, 0, 0, 1});
  Vec4 t{1};
  const Material* before = b.Resolve(m, t);
  m.SetColor("_Color", {0, 1, 0, 1});  // a gate light turning green
  t = Vec4(1);
  EXPECT_EQ(b.Resolve(m, t), before);
  EXPECT_EQ(t, Vec4(0, 1, 0, 1));
  m.SetColor("_EmissionColor", {1, 1, 1, 1});
  t = Vec4(1);
  EXPECT_NE(b.Resolve(m, t), before);
}

}  // namespace
}  // namespace pt::test
