// The zones the truck drives into: "sell" and "shop" (a building with its trigger pad, parking
// point and lock), the "exit" gate, and the snowfall areas ("regenAreas").
#include "tools/level_tool/LevelParts.h"

namespace pt::levels {
namespace {

// What tells the sell zone and the shop zone apart.
struct BaseZone {
  const char* entry;     // the description's entry: "sell"
  const char* label;     // the objects' names begin with it: "Sell Building", "Sell Zone", ...
  const char* building;  // the building's template
  const char* lock;      // the barrier's template
  const char* tag;       // what the truck looks for on the trigger
  const char* padColor;
  float parkTurn;  // the parking point's yaw from the building's
};

constexpr BaseZone kSell{"sell", "Sell", "kit_sell_building", "kit_lock_sell", "SnowDump", "#5B8FD9", 0};
constexpr BaseZone kShop{"shop", "Shop", "kit_shop_building", "kit_lock_shop", "Upgrades", "#4CBF6B", 180};

struct BaseZoneIds {
  uint64_t building = 0, zone = 0, park = 0;
  Placed placed;
  V2 centre;  // the pad's
};

// The building, with its trigger pad 9.5 in front of the door (local +z) and the point the
// truck parks at in the pad's middle. No snow under either.
BaseZoneIds BuildBaseZone(Level& lv, Entry& root, const BaseZone& z) {
  Entry e = lv.Sub(root, z.entry, z.entry);
  BaseZoneIds ids;
  ids.placed = ReadPlaced(lv, e);
  const V2 at = ids.placed.at;
  const float yaw = ids.placed.yaw;
  const std::string label = z.label;
  ids.building = lv.Add(lv.TemplateObject(label + " Building", LitKit(z.building, lv.look.lit), at, yaw));
  lv.footprints.push_back({at, yaw, {5, 4}});
  const V2 zc = Local(at, yaw, 0, 9.5f);
  ids.centre = zc;
  lv.footprints.push_back({zc, yaw, {5, 5}});
  Json zone = lv.Object(label + " Zone", zc, yaw);
  zone["tag"] = z.tag;
  zone["layer"] = "Trigger";
  zone["components"] = Json::array({Trigger(8, 3, 8)});
  zone["children"] = Json::array(
      {Json{{"name", "Pad"},
            {"position", Vec3J(0, 0.03f, 0)},
            {"scale", Vec3J(9, 1, 9)},
            {"components",
             Json::array({Comp("MeshRenderer",
                               Json{{"mesh", "Plane"}, {"castShadows", false}, {"material", Material(z.padColor)}}),
                          // paved: the way in is part of the navigation surface
                          Comp("NavSurface", Json{{"shape", "Plane"}, {"size", Vec3J(1, 1, 1)}})})}}});
  ids.zone = lv.Add(zone);
  ids.park = lv.Add(lv.Object(label + " Align", zc, yaw + z.parkTurn));
  return ids;
}

// The lock: a barrier on the three open sides of the pad, until the tutorial opens the zone.
uint64_t AddBaseZoneLock(Level& lv, const BaseZone& z, const BaseZoneIds& ids) {
  Json lock = lv.Object(std::string(z.label) + " Lock", ids.centre, ids.placed.yaw);
  lock["children"] = Json::array({
      Json{{"name", "Front"}, {"template", z.lock}, {"position", Vec3J(0, 0, 5.4f)}},
      Json{{"name", "Left"}, {"template", z.lock}, {"position", Vec3J(-5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
      Json{{"name", "Right"}, {"template", z.lock}, {"position", Vec3J(5.6f, 0, 0)}, {"rotation", Vec3J(0, 90, 0)}},
  });
  return lv.Add(lock);
}

}  // namespace

void BuildBase(Level& lv, Entry& root) {
  // The sell zone, with the heap beside the building.
  BaseZoneIds sell = BuildBaseZone(lv, root, kSell);
  lv.refs.sellBuilding = sell.building;
  lv.refs.sellZone = sell.zone;
  lv.refs.sellAlign = sell.park;
  lv.refs.snowPile =
      lv.Add(lv.TemplateObject("Snow Pile", "kit_snow_pile", Local(sell.placed.at, sell.placed.yaw, 7.5f, 2), 0));
  lv.refs.sellLock = AddBaseZoneLock(lv, kSell, sell);

  BaseZoneIds shop = BuildBaseZone(lv, root, kShop);
  lv.refs.shopBuilding = shop.building;
  lv.refs.shopZone = shop.zone;
  lv.refs.shopAlign = shop.park;
  lv.refs.shopLock = AddBaseZoneLock(lv, kShop, shop);
}

void BuildExit(Level& lv, Entry& root) {
  Entry e = lv.Sub(root, "exit", "exit");
  Placed p = ReadPlaced(lv, e);
  lv.exitName = "Exit Gate";
  lv.refs.exit = lv.Add(lv.TemplateObject(lv.exitName, "kit_exit_gate", p.at, p.yaw));
}

void BuildRegenAreas(Level& lv, Entry& root) {
  lv.ForEachEntry(root.List("regenAreas"), "regenAreas", [&](Entry& e, size_t i) {
    auto r = e.Rect("rect");
    e.Done();
    Json o = lv.Object("Snowfall Area " + std::to_string(i + 1), {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, 0);
    o["tag"] = "SnowRegenArea";
    o["layer"] = "Trigger";
    o["components"] = Json::array({Trigger(r[2] - r[0], 4, r[3] - r[1])});
    lv.Add(o);
  });
}

}  // namespace pt::levels
