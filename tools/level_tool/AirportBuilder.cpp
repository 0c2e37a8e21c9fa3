// The airport: the "terminal" and its "passengers", the "supplyVan", the "departingPlane" and
// the "runways" with their manager.
#include <array>

#include "tools/level_tool/LevelParts.h"

namespace pt::levels {
namespace {

// The optional entry `key`: one template placed on the ground, no snow under its footprint.
void BuildLandmark(Level& lv, Entry& root, const char* key, const std::string& name, const std::string& templ,
                   V2 half) {
  if (!root.Has(key)) return;
  Entry e = lv.Sub(root, key, key);
  Placed p = ReadPlaced(lv, e);
  lv.Add(lv.TemplateObject(name, templ, p.at, p.yaw));
  lv.footprints.push_back({p.at, p.yaw, half});
}

// One runway area: the runway, where its planes appear, the exit point the truck reports the
// area cleared at, and the hint shown there. The ids of the spawn, the exit and the hint.
std::array<uint64_t, 3> BuildRunwayArea(Level& lv, Entry& runways, const char* key, const std::string& label) {
  Entry a = lv.Sub(runways, key, std::string("runways.") + key);
  V2 at = a.Point("at");
  float yaw = a.Num("yaw", 0);
  V2 spawn = a.Point("planeSpawn");
  float spawnYaw = a.Num("planeYaw", yaw);
  V2 exitPoint = a.Point("exitPoint");
  a.Done();
  lv.CheckInBounds(a, "at", at);
  lv.Add(lv.TemplateObject(label + " Runway", "kit_runway", at, yaw));
  uint64_t sp = lv.Add(lv.Object(label + " Plane Spawn", spawn, spawnYaw));
  uint64_t ex = lv.Add(lv.Object(label + " Exit", exitPoint, 0));
  Json hint = lv.TemplateObject(label + " Clear Hint", "kit_pet_arrow", exitPoint, 0, 4);
  hint["active"] = false;
  uint64_t h = lv.Add(hint);
  return {sp, ex, h};
}

V2 PositionOf(const Level& lv, uint64_t id) {
  for (auto& o : lv.objects)
    if (o["id"] == id) return V2{o["position"][0].get<float>(), o["position"][2].get<float>()};
  return V2{};
}

}  // namespace

void BuildPassengers(Level& lv, Entry& root) {
  BuildLandmark(lv, root, "terminal", "Terminal", "kit_terminal", {12, 5});
  const Json* list = root.List("passengers");
  if (!list) return;
  if (!root.Has("terminal")) root.Fail("passengers", "passengers need a \"terminal\" to walk to");
  lv.ForEachEntry(list, "passengers", [&](Entry& e, size_t i) {
    V2 at = e.Point("at");
    float speed = e.Positive("speed", 3);
    int reward = e.Int("reward", 150);
    e.Done();
    lv.CheckInBounds(e, "at", at);
    Json p = lv.TemplateObject("Passenger " + std::to_string(i + 1), "passenger", at, 0);
    p["components"] = Json::array(
        {Comp("PassengerController",
              Json{{"destinationTag", "AirportEntrance"}, {"moveSpeed", speed}, {"rescueReward", reward}})});
    lv.Add(p);
  });
}

void BuildAirport(Level& lv, Entry& root) {
  BuildLandmark(lv, root, "supplyVan", "Supply Van", "supply_van", {1.5f, 2.5f});
  if (root.Has("departingPlane")) {
    // The terminal level's plane: leaves when the level is completed, watched by its own camera.
    Entry e = lv.Sub(root, "departingPlane", "departingPlane");
    std::string tpl;
    Placed p = ReadPlaced(lv, e, [&](Entry& x) { tpl = x.Str("template", "plane"); });
    Json cam = lv.Object("Plane Cam", Local(p.at, p.yaw, 25, -10), 0, 12);
    cam["components"] = Json::array({Comp("VirtualCamera", Json{{"priority", 5}, {"fieldOfView", 45}})});
    uint64_t camId = lv.Add(cam);
    Json plane = lv.TemplateObject("Departing Plane", tpl, p.at, p.yaw);
    plane["components"] = Json::array({Comp("PlaneDepartLvl_7", Json{{"vCam", camId}})});
    lv.Add(plane);
  }
  if (!root.Has("runways")) return;
  Entry e = lv.Sub(root, "runways", "runways");
  auto land = BuildRunwayArea(lv, e, "landing", "Landing");
  auto depart = BuildRunwayArea(lv, e, "departure", "Departure");
  std::string landField = e.Str("landingSnow"), departField = e.Str("departureSnow");
  std::vector<std::string> planes = e.Strings("planes", {"plane", "plane_red"});
  int reward = e.Int("reward", 200);
  e.Done();
  for (auto* f : {&landField, &departField})
    if (!lv.names.count(*f))
      e.Fail(f == &landField ? "landingSnow" : "departureSnow", "no snow area named \"" + *f + "\"");
  // The manager's own triggers sit at the two exit points: the truck touching one there starts
  // the turn's plane.
  Json m = lv.Object("Airport Manager", {0, 0}, 0);
  m["layer"] = "Trigger";
  V2 le = PositionOf(lv, land[1]), de = PositionOf(lv, depart[1]);
  m["components"] = Json::array(
      {Comp("BoxCollider", Json{{"center", Vec3J(le.x, 1.5f, le.z)}, {"size", Vec3J(8, 3, 8)}, {"isTrigger", true}}),
       Comp("BoxCollider", Json{{"center", Vec3J(de.x, 1.5f, de.z)}, {"size", Vec3J(8, 3, 8)}, {"isTrigger", true}}),
       Comp("Level_8_Manager", Json{{"planePrefabs", planes},
                                    {"landingPlaneSpawnPoint", land[0]},
                                    {"departingPlaneSpawnPoint", depart[0]},
                                    {"landExitPoint", land[1]},
                                    {"departExitPoint", depart[1]},
                                    {"landAreaClearHint", land[2]},
                                    {"departAreaClearHint", depart[2]},
                                    {"landAreaTriggersManager", landField},
                                    {"departAreaTriggersManager", departField},
                                    {"rescueReward", reward}})});
  lv.Add(m);
}

}  // namespace pt::levels
