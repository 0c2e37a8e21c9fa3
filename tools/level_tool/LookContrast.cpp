/*
 * Measures how far apart a level's colours look and reports the first pair that is too close.
 * CheckLookContrast lists the pairs with their minimums, then runs them in that order through
 * ContrastRatio, which reduces each colour to one linear luminance. The order of the pushes
 * therefore decides which problem is reported when several exist.
 */
#include "tools/level_tool/LookContrast.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pt::levels {
namespace {

// Undoes the sRGB curve for one 0 to 255 channel, since luminance weights only hold for linear
// light.
float Channel(unsigned v) {
  float c = static_cast<float>(v) / 255.0f;
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so black gives 0 and white 1, and their contrast is 1.05 / 0.05 = 21.
float Luminance(const std::string& hex) {
  const unsigned long v = std::strtoul(hex.c_str() + (hex.empty() || hex[0] != '#' ? 0 : 1), nullptr, 16);
  // "#RRGGBBAA" carries alpha last; the look's colours are opaque.
  const unsigned long rgb = hex.size() > 7 ? v >> 8 : v;
  return 0.2126f * Channel((rgb >> 16) & 0xFF) + 0.7152f * Channel((rgb >> 8) & 0xFF) + 0.0722f * Channel(rgb & 0xFF);
}

std::string Describe(const std::string& a, const std::string& against, const std::string& b, float ratio, float min) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f (at least %.2f)", ratio, min);
  return a + " against " + against + " " + b + " has contrast " + buf + "; pick colours further apart";
}

}  // namespace

// The brighter colour goes on top, so the order of the arguments doesn't matter and the result is
// at least 1.
float ContrastRatio(const std::string& a, const std::string& b) {
  float la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

LookProblem CheckLookContrast(const LookColors& look) {
  struct Pair {
    std::string entry, field, a, against, b;
    float min;
  };
  std::vector<Pair> pairs;
  pairs.push_back({"look", "ground", look.ground, "the road", kRoadColor, kMinRoadOnGround});
  if (!look.refill.empty())
    pairs.push_back({"look", "snowRefill", look.refill, "the ground", look.ground, kMinRefillOnGround});
  for (size_t i = 0; i < look.randomGrounds.size(); ++i)
    pairs.push_back({"look", "snowSurfaceColors", look.randomGrounds[i], "the road", kRoadColor, kMinRoadOnGround});
  for (const auto& s : look.snow) {
    pairs.push_back({s.entry, s.field, s.color, "the ground", look.ground, kMinSnowOnGround});
    pairs.push_back({s.entry, s.field, s.color, "the road", kRoadColor, kMinSnowOnRoad});
    if (!look.shade.empty())
      pairs.push_back({s.entry, s.field, s.color, "the tracks (look.groundShade)", look.shade, kMinSnowOnTrack});
    for (const std::string& g : look.randomGrounds)
      pairs.push_back({s.entry, s.field, s.color, "the random ground (look.snowSurfaceColors)", g, kMinSnowOnGround});
  }
  for (const Pair& p : pairs) {
    float r = ContrastRatio(p.a, p.b);
    // The small slack keeps a ratio that equals its minimum from failing on float rounding.
    if (r + 1e-4f < p.min) return {p.entry, p.field, Describe(p.a, p.against, p.b, r, p.min)};
  }
  return {};
}

}  // namespace pt::levels
