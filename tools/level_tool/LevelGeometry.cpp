/*
 * Turns points between world space and the rotated frame of an object, and tests points against
 * rectangles lying in such a frame. InsideFootprint undoes the turn that Local applies, while
 * OnRoad takes its axes straight from the road's two ends and needs no angle. Nothing here keeps
 * state beyond two constant tables of kit names.
 */
#include "tools/level_tool/LevelGeometry.h"

#include <cmath>

namespace pt::levels {

// A size of {0, 0} means the kit claims no ground: BuildProps records no footprint for it.
const std::map<std::string, V2>& KitFootprints() {
  static const std::map<std::string, V2> m = {
      {"kit_house_red", {8, 7}},
      {"kit_house_blue", {8, 7}},
      {"kit_house_yellow", {8, 7}},
      {"kit_house_green", {9, 8}},
      {"kit_house_tall", {7, 7}},
      {"kit_shop_building", {10, 8}},
      {"kit_sell_building", {10, 8}},
      {"kit_garage", {8, 7}},
      {"kit_tree", {1, 1}},
      {"kit_tree_round", {1, 1}},
      {"kit_fence", {6, 0.4f}},
      {"kit_lamp_post", {0.4f, 0.4f}},
      {"kit_lamp_post_lit", {0.4f, 0.4f}},
      {"kit_toll_booth", {3, 3}},
      {"kit_terminal", {24, 10}},
      {"kit_runway", {0, 0}},
      {"kit_hangar", {16, 12}},
      {"kit_market_stall", {4, 3}},
      {"kit_fountain", {6, 6}},
      {"kit_dog_house", {2, 2}},
      {"kit_bench", {2.4f, 0.8f}},
      {"kit_control_tower", {4, 4}},
      {"supply_van", {2.2f, 4.5f}},
      {"plane", {0, 0}},
      {"plane_red", {0, 0}},
  };
  return m;
}

std::string LitKit(const std::string& kit, bool lit) {
  static const char* const twins[] = {"kit_house_red",  "kit_house_blue",    "kit_house_yellow", "kit_house_green",
                                      "kit_house_tall", "kit_shop_building", "kit_sell_building"};
  if (lit)
    for (const char* t : twins)
      if (kit == t) return kit + "_lit";
  return kit;
}

bool InsideFootprint(const Footprint& f, V2 p, float margin) {
  // The yaw is negated to undo the turn: with yaw 90, a point 1 unit toward +x comes out as lx =
  // 0, lz = 1.
  float a = -f.yaw * kPi / 180;
  float dx = p.x - f.c.x, dz = p.z - f.c.z;
  // Into the footprint's frame: yaw turns +z toward +x.
  float lx = dx * std::cos(a) + dz * std::sin(a);
  float lz = -dx * std::sin(a) + dz * std::cos(a);
  return std::abs(lx) <= f.half.x + margin && std::abs(lz) <= f.half.z + margin;
}

bool OnRoad(const Road& r, V2 p) {
  float dx = r.b.x - r.a.x, dz = r.b.z - r.a.z;
  float len = std::sqrt(dx * dx + dz * dz);
  // Without a length there is no direction to divide by, so such a road holds no point.
  if (len <= 0) return false;
  float ux = dx / len, uz = dz / len;
  float px = p.x - r.a.x, pz = p.z - r.a.z;
  float along = px * ux + pz * uz;
  float across = -px * uz + pz * ux;
  // For width 10 and length 20 with caps, `along` may run from -5 to 25 and `across` from -5 to 5.
  float h = r.width / 2, cap = r.caps ? h : 0;
  return along >= -cap - 1e-3f && along <= len + cap + 1e-3f && std::abs(across) <= h + 1e-3f;
}

float YawOf(float dx, float dz) { return std::atan2(dx, dz) * 180 / kPi; }

V2 Local(V2 at, float yaw, float lx, float lz) {
  float a = yaw * kPi / 180;
  return {at.x + lx * std::cos(a) + lz * std::sin(a), at.z - lx * std::sin(a) + lz * std::cos(a)};
}

}  // namespace pt::levels
