#pragma once
// The level look's contrast check: snow must read at a glance against the ground and the road,
// in the level's own colours and in every ground colour of the random scheme the game picks
// after the tutorial; the cleared road must stand out of the ground too. Contrast is the
// luminance ratio of two sRGB colours ((L1 + 0.05) / (L2 + 0.05), 1 to 21).
#include <string>
#include <vector>

namespace pt::levels {

// The road material's colour (assets/materials/Road.json; a test keeps the two equal).
inline constexpr const char* kRoadColor = "#4A4D55";

inline constexpr float kMinSnowOnGround = 2.0f;     // snow against the ground it lies on
inline constexpr float kMinSnowOnRoad = 4.0f;       // snow against the road under it
inline constexpr float kMinRoadOnGround = 2.0f;     // a cleared road against the ground beside it
inline constexpr float kMinRefillOnGround = 1.25f;  // just-regrown snow against the ground
inline constexpr float kMinSnowOnTrack = 2.5f;      // snow against the plowed track (the ground's shade)

// Relative luminance contrast of two "#RRGGBB" colours.
float ContrastRatio(const std::string& a, const std::string& b);

struct LookColors {
  std::string ground;                      // the level's ground ("look.ground")
  std::string shade;                       // its shade, where the tracks run ("look.groundShade")
  std::string refill;                      // "look.snowRefill"
  std::vector<std::string> randomGrounds;  // "look.snowSurfaceColors"
  struct Snow {
    std::string entry, field;  // where the colour comes from: ("look", "snow"), ("snow[2]", "color")
    std::string color;
  };
  std::vector<Snow> snow;
};

struct LookProblem {
  std::string entry, field;  // empty entry: no problem
  std::string what;          // the two colours, the ratio and the minimum
};

// The first pair of colours too close together, in the order ground/road, refill, random
// grounds/road, then each snow colour against ground, road, tracks and every random ground.
LookProblem CheckLookContrast(const LookColors& look);

}  // namespace pt::levels
