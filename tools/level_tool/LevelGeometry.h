#pragma once
// Ground geometry of a level: the kit templates' footprints, roads, and turning between a
// yaw and a direction. Yaw (degrees) turns +z toward +x.
#include <map>
#include <string>

#include "tools/level_tool/LevelEntry.h"

namespace pt::levels {

inline constexpr float kPi = 3.14159265358979f;

// Footprints of the kit templates (width along local x, depth along local z), for the snow
// masks and the checks; a prop of another template gives its own "footprint".
const std::map<std::string, V2>& KitFootprints();

// The kit a level places for `kit`: on a lit level (evening, night) the buildings with lit
// windows (their "<kit>_lit" twins, assets/levels/kits.json), otherwise `kit` itself.
std::string LitKit(const std::string& kit, bool lit);

struct Footprint {
  V2 c;
  float yaw = 0;  // degrees
  V2 half;
};

bool InsideFootprint(const Footprint& f, V2 p, float margin);

struct Road {
  V2 a, b;
  float width = 10;
  bool caps = true;  // square ends half the width long, so crossings close
};

// Whether p lies on the road, counting the square caps that make crossings close.
bool OnRoad(const Road& r, V2 p);

// Yaw (degrees) that turns +z toward the direction d.
float YawOf(float dx, float dz);

// Local offset (x along the object's right, z along its forward) to world.
V2 Local(V2 at, float yaw, float lx, float lz);

}  // namespace pt::levels
