#pragma once
// The parts the kit templates are made of (KitBuilder.cpp reads the description, KitParts.cpp
// and KitBuildings.cpp put the parts together): a list of named child objects, each one
// primitive mesh in one plain colour.
#include <cmath>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "tools/level_tool/LevelEntry.h"

namespace pt::levels::kits {

// The colours every kit shares: the snow lying on roofs, posts and branches, and the warm glow
// of lit windows, lamps and signs (one glow for all, so the lit parts draw in one call).
inline constexpr const char* kSnow = "#EEF3FA";
inline constexpr const char* kGlow = "#FFB040";
inline constexpr const char* kLitPane = "#FFE7A8";
inline constexpr const char* kPane = "#8DB6D6";

// A number as the templates store it: rounded to a thousandth.
inline double R(double v) { return std::round(v * 1000) / 1000; }
inline Json P(double x, double y, double z) { return Json::array({R(x), R(y), R(z)}); }

struct PartStyle {
  bool glow = false;               // lit: the shared glow as emission
  bool shadow = true;              // casts a sun shadow (small parts do not)
  double pitch = 0;                // rotation about local x, degrees
  double yaw = 0;                  // rotation about local y, degrees
  double roll = 0;                 // rotation about local z, degrees
  const char* material = nullptr;  // a material asset instead of an inline colour
};

class Parts {
 public:
  // A child object: one primitive ("Box", "Prism", "Cone", ...) in one colour.
  void Add(const std::string& name, const char* mesh, Json position, Json scale, const std::string& color,
           const PartStyle& style = {});
  // A child object without a renderer (a light).
  void AddObject(Json object) { children_.push_back(std::move(object)); }
  Json Take() { return std::move(children_); }

 private:
  Json children_ = Json::array();
};

// The house and building parameters shared by the building kinds.
struct Building {
  double w = 8, d = 7;      // footprint
  double height = 6.5;      // the collider's
  double wallHeight = 4.5;  // eaves
  double roofRise = 2.4;    // ridge above the eaves (pitched roofs)
  int floors = 1;           // rows of windows
  bool chimney = false, lit = false;
  std::string walls, roof, door = "#6B4226", trim = "#F4EDE4";
};

// A pitched roof along local x over walls `b.w` x `b.d`: the gable in the walls' colour, two
// roof slabs overhanging the walls, and on them a snow layer that leaves the roof's colour at
// the eaves and the gable ends; a snow cap on the ridge.
void AddPitchedRoof(Parts& p, const Building& b);
// Windows on the back and the sides and, with `front`, on the front (`floors` rows; the front's
// lowest row leaves the middle to the door), each with a snowy sill; lit ones glow.
void AddWindows(Parts& p, const Building& b, bool front);
// A brick chimney through the back slope, its top capped with snow.
void AddChimney(Parts& p, const Building& b);
// The front door with its little snow-covered canopy and the trodden step in front.
void AddDoor(Parts& p, const Building& b);

// A round sign like the HUD's markers, lying nearly flat to face the camera above: a white rim, the
// colour `face` and the icon's parts laid on it (in the sign's plane: u across, v up).
struct SignPart {
  const char* name;
  const char* mesh;
  double u, v, w, h;
  std::string color;
};
// It stands on two posts from the height `base` (the roof it stands on).
void AddSign(Parts& p, Json centre, double base, double diameter, const std::string& face,
             const std::vector<SignPart>& icon, bool lit);

// House, shop and sell building (KitBuildings.cpp).
Json BuildHouse(const Building& b);
Json BuildShop(const Building& b);
Json BuildSell(const Building& b);

}  // namespace pt::levels::kits
