/*
 * Describes four icons as lists of simple shapes and hands each list to the UI atlas under a name.
 * A shape is a kind, up to six numbers and a grey. Darker details stand first in a list because of
 * the drawing order.
 */
#include "game/ui/HudSprites.h"

#include "platform/ui/UiSprites.h"

namespace pt {

namespace {
using K = SpritePart::Kind;
// Both lie below the default grey of 1, which sets wheels and windows off from the body.
constexpr float kWheel = 0.35f, kWindow = 0.6f;  // greys of the inner detail
// The kind decides how many values are given: three for a circle, four for a box or ellipse, five
// for a rounded box, six for a triangle. The rest stay zero.
SpritePart Part(K kind, std::array<float, 6> v, float grey = 1) { return SpritePart{kind, v, grey}; }
}  // namespace

void DefineHudSprites() {
  // Side views facing right, on the unit square (y up); earlier parts draw over later ones.
  UiSprites::Define("Truck", {Part(K::Circle, {0.25f, 0.22f, 0.11f}, kWheel),
                              Part(K::Circle, {0.75f, 0.22f, 0.11f}, kWheel),
                              Part(K::Box, {0.68f, 0.52f, 0.86f, 0.68f}, kWindow),
                              Part(K::Box, {0.04f, 0.26f, 0.60f, 0.66f}),           // bed
                              Part(K::RoundBox, {0.62f, 0.26f, 0.94f, 0.76f, 0.06f}),  // cab
                              Part(K::Box, {0.94f, 0.16f, 0.99f, 0.50f})});          // plow
  // The roof starts at 0.46 and the body ends at 0.50; sharing one grey, they join without a seam.
  UiSprites::Define("Car", {Part(K::Circle, {0.26f, 0.26f, 0.11f}, kWheel),
                            Part(K::Circle, {0.74f, 0.26f, 0.11f}, kWheel),
                            Part(K::Box, {0.32f, 0.52f, 0.48f, 0.66f}, kWindow),
                            Part(K::Box, {0.52f, 0.52f, 0.68f, 0.66f}, kWindow),
                            Part(K::RoundBox, {0.04f, 0.28f, 0.96f, 0.50f, 0.08f}),  // body
                            Part(K::RoundBox, {0.26f, 0.46f, 0.74f, 0.72f, 0.1f})});  // roof
  // The ear overlaps the head, so it must come before it to be seen.
  UiSprites::Define("Dog", {Part(K::Ellipse, {0.70f, 0.72f, 0.05f, 0.12f}, kWindow),  // ear
                            Part(K::Ellipse, {0.45f, 0.45f, 0.28f, 0.15f}),           // body
                            Part(K::Circle, {0.76f, 0.64f, 0.13f}),                   // head
                            Part(K::Box, {0.22f, 0.12f, 0.30f, 0.40f}),               // legs
                            Part(K::Box, {0.58f, 0.12f, 0.66f, 0.40f}),
                            Part(K::Triangle, {0.18f, 0.50f, 0.06f, 0.72f, 0.12f, 0.46f})});  // tail
  // Seen from above, nose up.
  UiSprites::Define("Plane", {Part(K::Ellipse, {0.5f, 0.5f, 0.08f, 0.46f}),
                              Part(K::Triangle, {0.5f, 0.66f, 0.02f, 0.40f, 0.98f, 0.40f}),   // wings
                              Part(K::Triangle, {0.5f, 0.20f, 0.30f, 0.06f, 0.70f, 0.06f})});  // tail
}

}  // namespace pt
