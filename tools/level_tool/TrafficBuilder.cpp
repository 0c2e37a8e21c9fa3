// The traffic: "traffic" spawners with their road blocks and destinations, "waypoints", toll
// "gates", and the volumes beyond the exit destinations that take leaving vehicles away.
#include <algorithm>
#include <cmath>
#include <optional>

#include "tools/level_tool/LevelParts.h"

namespace pt::levels {
namespace {

// A vehicle's destination: a trigger across the road; on an exit (tag "NPCExitTrigger") the
// vehicle drives on along `yaw` and leaves the world at the end of that road.
uint64_t AddDestination(Level& lv, const std::string& name, V2 at, float yaw, bool isExit) {
  Json d = lv.Object(name, at, yaw);
  if (isExit) d["tag"] = "NPCExitTrigger";
  d["layer"] = "Trigger";
  d["components"] = Json::array({Trigger(10, 3, 4)});
  uint64_t id = lv.Add(d);
  if (isExit) lv.exitRoads.push_back({name, at, yaw});
  return id;
}

}  // namespace

void BuildTraffic(Level& lv, Entry& root) {
  lv.ForEachEntry(root.List("traffic"), "traffic", [&](Entry& e, size_t i) {
    std::string name = e.Str("name", "Road " + std::to_string(i + 1));
    lv.Unique(e, "Spawner " + name);
    std::vector<std::string> vehicles = e.Strings("vehicles", {"car"});
    V2 spawn = e.Point("spawn");
    V2 block = e.Point("block");
    V2 dest = e.Point("destination");
    float destYaw = e.Num("destinationYaw", 0);
    int payment = e.Int("payment", 150);
    bool isExit = e.Bool("exit", true);
    bool stop = e.Bool("stopAtDestination", false);
    bool active = e.Bool("active", true);
    bool immediately = e.Bool("spawnImmediately", false);
    float minDelay = e.Num("minDelay", 5), maxDelay = e.Num("maxDelay", 10);
    uint64_t destId = 0;
    std::string waypoint = e.Str("waypoint", "");
    e.Done();
    for (auto* f : {"spawn", "block", "destination"}) lv.CheckInBounds(e, f, e.Point(f));
    lv.trafficPoints.insert(lv.trafficPoints.end(), {spawn, block, dest});
    if (minDelay < 0 || maxDelay < minDelay) e.Fail("maxDelay", "needs 0 <= minDelay <= maxDelay");
    if (payment < 0) e.Fail("payment", "must not be negative");
    for (auto& v : vehicles)
      if (v.empty() || v.find("..") != std::string::npos) e.Fail("vehicles", "bad template name \"" + v + "\"");
    // The vehicle leaves the spawn point facing the road block.
    float yaw = YawOf(block.x - spawn.x, block.z - spawn.z);
    float gap = std::hypot(block.x - spawn.x, block.z - spawn.z);
    // The block arms 2 s after a spawn: a vehicle must not be past it by then.
    if (gap < 18) e.Fail("block", "the road block must be at least 18 units ahead of the spawn point");

    uint64_t blockId = lv.Add(lv.TemplateObject("Block " + name, "road_block", block, yaw));
    uint64_t markerId = AddMarker(lv, "Marker " + name, dest, destYaw);
    if (waypoint.empty()) destId = AddDestination(lv, "Destination " + name, dest, destYaw, isExit);

    Json s = lv.Object("Spawner " + name, spawn, yaw);
    s["layer"] = "Trigger";
    Json fields{{"spawnImmediately", immediately}, {"vehicles", vehicles},          {"instPoint", s["id"]},
                {"roadUnlockTrigger", blockId},    {"minInstDelay", minDelay},      {"maxInstDelay", maxDelay},
                {"destHighLightObj", markerId},    {"destinationPayment", payment}, {"stopAtDestination", stop}};
    if (destId)
      fields["destinationCollider"] = destId;
    else
      fields["destinationCollider"] = "Waypoint " + waypoint;
    Json inst = Comp("NPCVehicleInstantiator", fields);
    if (!active) inst["enabled"] = false;
    s["components"] = Json::array({Trigger(6, 3, 9), inst});
    uint64_t sid = lv.Add(s);
    lv.spawners.push_back({name, sid, blockId});
  });
}

void BuildWaypoints(Level& lv, Entry& root) {
  lv.ForEachEntry(root.List("waypoints"), "waypoints", [&](Entry& e, size_t) {
    std::string name = e.Str("name");
    lv.Unique(e, "Waypoint " + name);
    V2 at = e.Point("at");
    float yaw = e.Num("yaw", 0);
    std::string type = e.Str("vehicleType", "Car");
    if (type != "Car" && type != "Bus") e.Fail("vehicleType", "expected \"Car\" or \"Bus\"");
    float stopDelay = e.Num("stopDelay", 3);
    std::vector<std::string> spawn = e.Strings("spawn", {});
    std::optional<V2> spawnAt;
    if (e.Has("spawnAt")) spawnAt = e.Point("spawnAt");
    V2 next = e.Point("next");
    float nextYaw = e.Num("nextYaw", 0);
    int payment = e.Int("payment", 150);
    bool isExit = e.Bool("exit", true);
    e.Done();
    lv.CheckInBounds(e, "at", at);
    lv.CheckInBounds(e, "next", next);
    lv.trafficPoints.insert(lv.trafficPoints.end(), {at, next});
    uint64_t nextId = AddDestination(lv, "Next " + name, next, nextYaw, isExit);
    uint64_t markerId = AddMarker(lv, "Next Marker " + name, next, nextYaw);
    uint64_t pointId = 0;
    if (spawnAt) pointId = lv.Add(lv.Object("Drop " + name, *spawnAt, 0));
    Json w = lv.Object("Waypoint " + name, at, yaw);
    w["layer"] = "Trigger";
    Json fields{{"vehicleType", type},   {"stopDelay", stopDelay},           {"stopSpawnPrefabs", spawn},
                {"nextDestCol", nextId}, {"nextDestHighLightObj", markerId}, {"nextDestPayment", payment},
                {"oncePerVehicle", true}};
    if (pointId) fields["prefabSpawnPoint"] = pointId;
    w["components"] = Json::array({Trigger(10, 3, 4), Comp("NPCVehicleWaypoint", fields)});
    w["children"] = Json::array(
        {Json{{"name", "Stop Line"},
              {"position", Vec3J(0, 0.05f, 0)},
              {"scale", Vec3J(10, 0.04f, 0.6f)},
              {"components",
               Json::array({Comp("MeshRenderer", Json{{"mesh", "Box"}, {"material", Material("#FFD23F")}})})}}});
    lv.Add(w);
  });
}

void BuildGates(Level& lv, Entry& root) {
  lv.ForEachEntry(root.List("gates"), "gates", [&](Entry& e, size_t i) {
    bool player = true;
    Placed p = ReadPlaced(lv, e, [&](Entry& x) { player = x.Bool("canPlayerOpen", true); });
    Json g = lv.TemplateObject("Gate " + std::to_string(i + 1), "gate", p.at, p.yaw);
    g["components"] = Json::array({Comp("GateController", Json{{"canPlayerOpen", player}})});
    lv.Add(g);
    lv.Add(lv.TemplateObject("Booth " + std::to_string(i + 1), "kit_toll_booth", Local(p.at, p.yaw, 6.5f, 0), p.yaw));
  });
}

// Beyond every exit destination, where its road ends (or just inside the walls, where the road
// runs on to them), a volume that removes the vehicles driving on from their exit: a
// DestroyTriggered on the layer "VehicleExit", which meets only the layer "NPCVehicle" (see the
// physics settings), so the truck, pets and snow never touch it.
void BuildVehicleExits(Level& lv) {
  if (lv.exitRoads.empty()) return;
  constexpr float kDepth = 4, kWidth = 12, kStep = 0.25f;
  constexpr float kInsideWalls = 0.5f;      // the far face stays this far inside the bounds
  constexpr float kPastDestination = 2.5f;  // the near face clears the destination trigger (4 deep)
  const auto& bounds = lv.bounds;
  Json parent = lv.Object("Vehicle Exits", {0, 0}, 0);
  parent["children"] = Json::array();
  for (const Level::ExitRoad& x : lv.exitRoads) {
    const float a = x.yaw * kPi / 180;
    const V2 f{std::sin(a), std::cos(a)};
    // Along the exit's axis: the end of the road it lies on...
    float end = 0;
    auto onAnyRoad = [&](float t) {
      V2 p{x.at.x + f.x * t, x.at.z + f.z * t};
      return std::any_of(lv.roads.begin(), lv.roads.end(), [&](const Road& r) { return OnRoad(r, p); });
    };
    while (end < 1000 && onAnyRoad(end + kStep)) end += kStep;
    // ...or the walls, if they come first.
    for (int axis = 0; axis < 2; ++axis) {
      const float d = axis == 0 ? f.x : f.z, c = axis == 0 ? x.at.x : x.at.z;
      const float lo = axis == 0 ? bounds[0] : bounds[1], hi = axis == 0 ? bounds[2] : bounds[3];
      if (d > 1e-4f) end = std::min(end, (hi - c) / d - kInsideWalls);
      if (d < -1e-4f) end = std::min(end, (lo - c) / d - kInsideWalls);
    }
    if (end - kDepth < kPastDestination)
      lv.Fail("exit \"" + x.destination + "\": its road ends " + Fmt(end) +
              " units beyond it; vehicles need at least " + Fmt(kDepth + kPastDestination) + " to drive on and leave");
    const float centre = end - kDepth / 2;
    const V2 at{x.at.x + f.x * centre, x.at.z + f.z * centre};
    // It must not stand on another road that other traffic starts, stops or ends on: its
    // vehicles would vanish there.
    for (size_t r = 0; r < lv.roads.size(); ++r) {
      const Road& road = lv.roads[r];
      if (OnRoad(road, x.at)) continue;  // the exit's own road
      bool overlaps = false;
      for (float u : {-0.5f, 0.0f, 0.5f})
        for (float w : {-0.5f, 0.0f, 0.5f})
          overlaps = overlaps || OnRoad(road, Local(at, x.yaw, u * (kWidth - 0.5f), w * (kDepth - 0.5f)));
      if (!overlaps) continue;
      for (const V2& p : lv.trafficPoints)
        if (OnRoad(road, p))
          lv.Fail("exit \"" + x.destination + "\": the end of its road reaches onto roads[" + std::to_string(r) +
                  "], where other traffic drives; let the exit road end elsewhere");
    }
    Json v = lv.Object("Vehicle Exit " + x.destination, at, x.yaw);
    v["layer"] = "VehicleExit";
    v["components"] = Json::array({Trigger(kWidth, 3, kDepth), Comp("DestroyTriggered")});
    parent["children"].push_back(v);
  }
  lv.Add(parent);
}

}  // namespace pt::levels
