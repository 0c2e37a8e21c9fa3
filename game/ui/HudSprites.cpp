#include "game/ui/HudSprites.h"

#include <cmath>

#include "platform/ui/UiSprites.h"

namespace pt {

namespace {
using K = SpritePart::Kind;
constexpr float kWheel = 0.35f, kWindow = 0.6f;  // greys of the inner detail
SpritePart Part(K kind, std::array<float, 6> v, float grey = 1) { return SpritePart{kind, v, grey}; }
float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// A coin face on: a rim ring and an upright bar, darker on the white disc.
SpriteInk Coin(float x, float y) {
  float d = Len(x - 0.5f, y - 0.5f);
  if (d > 0.48f) return {1, 0};
  if (d > 0.34f && d < 0.40f) return {0.7f, 1};
  if (Covers(Part(K::Box, {0.45f, 0.28f, 0.55f, 0.72f}), x, y)) return {0.7f, 1};
  return {1, 1};
}

// A padlock: the shackle's upper half ring over a rounded body with a darker keyhole.
SpriteInk Padlock(float x, float y) {
  float d = Len(x - 0.5f, y - 0.55f);
  bool shackle = y >= 0.55f && d <= 0.30f && d >= 0.19f;
  bool body = Covers(Part(K::RoundBox, {0.14f, 0.04f, 0.86f, 0.58f, 0.08f}), x, y);
  bool hole =
      Covers(Part(K::Circle, {0.5f, 0.34f, 0.07f}), x, y) || Covers(Part(K::Box, {0.47f, 0.14f, 0.53f, 0.32f}), x, y);
  if (body) return hole ? SpriteInk{0.55f, 1} : SpriteInk{1, 1};
  return shackle ? SpriteInk{1, 1} : SpriteInk{1, 0};
}
}  // namespace

void DefineHudSprites() {
  // First, so they keep the atlas cells right after the engine's shapes.
  UiSprites::DefineCoverage("Coin", Coin);
  UiSprites::DefineCoverage("Padlock", Padlock);
  // Side views facing right, on the unit square (y up); earlier parts draw over later ones.
  UiSprites::Define(
      "Truck", {Part(K::Circle, {0.25f, 0.22f, 0.11f}, kWheel), Part(K::Circle, {0.75f, 0.22f, 0.11f}, kWheel),
                Part(K::Box, {0.68f, 0.52f, 0.86f, 0.68f}, kWindow), Part(K::Box, {0.04f, 0.26f, 0.60f, 0.66f}),  // bed
                Part(K::RoundBox, {0.62f, 0.26f, 0.94f, 0.76f, 0.06f}),                                           // cab
                Part(K::Box, {0.94f, 0.16f, 0.99f, 0.50f})});  // plow
  UiSprites::Define(
      "Car", {Part(K::Circle, {0.26f, 0.26f, 0.11f}, kWheel), Part(K::Circle, {0.74f, 0.26f, 0.11f}, kWheel),
              Part(K::Box, {0.32f, 0.52f, 0.48f, 0.66f}, kWindow), Part(K::Box, {0.52f, 0.52f, 0.68f, 0.66f}, kWindow),
              Part(K::RoundBox, {0.04f, 0.28f, 0.96f, 0.50f, 0.08f}),                 // body
              Part(K::RoundBox, {0.26f, 0.46f, 0.74f, 0.72f, 0.1f})});                // roof
  UiSprites::Define("Dog", {Part(K::Ellipse, {0.70f, 0.72f, 0.05f, 0.12f}, kWindow),  // ear
                            Part(K::Ellipse, {0.45f, 0.45f, 0.28f, 0.15f}),           // body
                            Part(K::Circle, {0.76f, 0.64f, 0.13f}),                   // head
                            Part(K::Box, {0.22f, 0.12f, 0.30f, 0.40f}),               // legs
                            Part(K::Box, {0.58f, 0.12f, 0.66f, 0.40f}),
                            Part(K::Triangle, {0.18f, 0.50f, 0.06f, 0.72f, 0.12f, 0.46f})});  // tail
  // Seen from above, nose up.
  UiSprites::Define("Plane", {Part(K::Ellipse, {0.5f, 0.5f, 0.08f, 0.46f}),
                              Part(K::Triangle, {0.5f, 0.66f, 0.02f, 0.40f, 0.98f, 0.40f}),    // wings
                              Part(K::Triangle, {0.5f, 0.20f, 0.30f, 0.06f, 0.70f, 0.06f})});  // tail
}

}  // namespace pt
