// The buildings: houses, the shop and the sell building, each solid to the truck (one box
// collider over its footprint) with its door facing local +z.
#include "tools/level_tool/KitParts.h"

namespace pt::levels::kits {
namespace {

Json Solid(const Building& b, double height, const std::string& name, Parts& p) {
  return Json{{"name", name},
              {"components",
               Json::array({Json{{"type", "BoxCollider"},
                                 {"fields", Json{{"size", P(b.w, height, b.d)}, {"center", P(0, height / 2, 0)}}}}})},
              {"children", p.Take()}};
}

void AddWalls(Parts& p, const Building& b) {
  p.Add("Walls", "Box", P(0, b.wallHeight / 2, 0), P(b.w, b.wallHeight, b.d), b.walls);
}

}  // namespace

Json BuildHouse(const Building& b) {
  Parts p;
  AddWalls(p, b);
  AddPitchedRoof(p, b);
  AddDoor(p, b);
  AddWindows(p, b, true);
  if (b.chimney) AddChimney(p, b);
  return Solid(b, b.height, "House", p);
}

// A flat-roofed store: wide shop windows either side of a glass door, a striped awning, the
// roof's colour as a rim round its snow, and on the roof a round green sign with a white truck.
Json BuildShop(const Building& b) {
  Parts p;
  AddWalls(p, b);
  const double half = b.d / 2, top = b.wallHeight;
  p.Add("Roof", "Box", P(0, top + 0.2, 0), P(b.w + 0.6, 0.4, b.d + 0.6), b.roof);
  p.Add("RoofSnow", "Box", P(0, top + 0.55, 0), P(b.w - 2.0, 0.3, b.d - 2.0), kSnow);
  const std::string pane = b.lit ? kLitPane : kPane;
  for (double x : {-b.w * 0.31, b.w * 0.31}) {
    const std::string side = x < 0 ? "L" : "R";
    p.Add("ShopWindow" + side, "Box", P(x, 1.9, half + 0.05), P(b.w * 0.26, 2.0, 0.1), pane,
          {.glow = b.lit, .shadow = false});
    p.Add("ShopSill" + side, "Box", P(x, 0.84, half + 0.15), P(b.w * 0.26 + 0.3, 0.12, 0.3), kSnow, {.shadow = false});
  }
  p.Add("Door", "Box", P(0, 1.5, half + 0.03), P(2.2, 3.0, 0.1), b.door, {.shadow = false});
  p.Add("SnowStep", "Box", P(0, 0.1, half + 0.8), P(3.0, 0.2, 1.4), kSnow, {.shadow = false});
  // The awning: stripes in the walls' colour and white, sloping down to the front.
  const int stripes = 7;
  const double stripeW = (b.w - 1.6) / stripes;
  for (int i = 0; i < stripes; ++i)
    p.Add("Awning" + std::to_string(i + 1), "Box", P(-(b.w - 1.6) / 2 + (i + 0.5) * stripeW, 3.55, half + 0.75),
          P(stripeW, 0.12, 1.6), i % 2 ? "#FFFFFF" : b.walls, {.shadow = i == 0, .pitch = 25});
  AddWindows(p, b, false);
  AddSign(p, P(0, top + 1.5, 0), top + 0.4, 5.4, b.walls,
          {{"IconLoad", "Box", -0.14, 0.06, 0.42, 0.26, "#FFFFFF"},
           {"IconCab", "Box", 0.16, 0.02, 0.18, 0.18, "#FFFFFF"},
           {"IconWheelL", "Box", -0.2, -0.14, 0.12, 0.12, "#FFFFFF"},
           {"IconWheelR", "Box", 0.14, -0.14, 0.12, 0.12, "#FFFFFF"}},
          b.lit);
  return Solid(b, b.height, "kit_shop_building", p);
}

// A pitched warehouse with a wide roller door the snow goes in through and, above its front
// gable, a round blue sign with a gold coin.
Json BuildSell(const Building& b) {
  Parts p;
  AddWalls(p, b);
  AddPitchedRoof(p, b);
  const double half = b.d / 2;
  p.Add("Door", "Box", P(0, 1.8, half + 0.03), P(b.w * 0.5, 3.6, 0.1), "#D5DCE4", {.shadow = false});
  for (int i = 0; i < 3; ++i)
    p.Add("DoorLine" + std::to_string(i + 1), "Box", P(0, 0.9 + i * 0.9, half + 0.08), P(b.w * 0.5, 0.08, 0.05),
          "#7C8794", {.shadow = false});
  p.Add("DoorFrame", "Box", P(0, 3.75, half + 0.08), P(b.w * 0.5 + 0.4, 0.3, 0.2), b.roof, {.shadow = false});
  p.Add("SnowStep", "Box", P(0, 0.1, half + 0.8), P(b.w * 0.5, 0.2, 1.4), kSnow, {.shadow = false});
  AddWindows(p, b, false);
  AddSign(p, P(0, b.wallHeight + b.roofRise + 1.0, 0), b.wallHeight + b.roofRise - 0.3, 5.0, b.walls,
          {{"CoinRim", "Cylinder", 0, 0, 0.5, 0.5, "#E0A020"}, {"Coin", "Cylinder", 0, 0, 0.38, 0.38, "#FFC83D"}},
          b.lit);
  return Solid(b, b.height, "kit_sell_building", p);
}

}  // namespace pt::levels::kits
