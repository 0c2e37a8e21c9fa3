#pragma once
// The level scene being laid out, shared by the builders of each kind of entry (the *Builder.cpp
// files, declared in LevelParts.h): the objects made so far, the names taken, the ground
// geometry the snow and the traffic checks read, the look, and the ids one kind makes and
// another wires up. Objects get their ids in the order they are made, so the order the builders
// run in (BuildLevelScene) is part of the scene file.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/level_tool/LevelEntry.h"
#include "tools/level_tool/LevelGeometry.h"

namespace pt::levels {

// The look: sky, fog, light, ground and snow colours, the soundscape.
struct Look {
  std::string sky = "#8CB8E6", fogColor = "#C9DCEF", ambientSky = "#707C90", ambientGround = "#404858";
  std::string sunColor = "#FFF4E0", groundTop = "#97AFC6", groundBottom = "#6C7E8F", snowColor = "#FFFFFF";
  std::string refillColor = "#C4D3E4";
  float sunIntensity = 0.9f, fogStart = 70, fogEnd = 220;
  Json sunRotation = Vec3J(55, 30, 0);
  // The random grounds after the tutorial: cool mid tones (snow in shade) the white snow stands
  // out of.
  Json snowSurfaceColors = Json::array({"#97AFC6", "#A1B3C9", "#9CB4C6", "#A6B2CC"});
  bool night = false;
  bool lit = false;                         // lit windows and signs (the evening, the night): the kits' "_lit" twins
  float musicVolume = -1, windVolume = -1;  // negative: the look's default (quieter at night)
};

// Ids other parts refer to (0: not made).
struct LevelRefs {
  uint64_t truck = 0, groundRenderer = 0, walls = 0, fade = 0;
  uint64_t sellZone = 0, shopZone = 0, sellAlign = 0, shopAlign = 0, snowPile = 0;
  uint64_t sellBuilding = 0, shopBuilding = 0, exit = 0, arrow = 0;
  uint64_t sellLock = 0, shopLock = 0, baseLock = 0;
  uint64_t sellNotice = 0, shopNotice = 0, tollNotice = 0, objectivesNotice = 0, completeNotice = 0;
  uint64_t startHint = 0, pickupArea = 0;
};

struct Level {
  explicit Level(std::string file) : file(std::move(file)) {}

  uint64_t NextId() { return nextId++; }
  // A new object entry: id, name, ground position (y up) and yaw (written only when not 0).
  Json Object(const std::string& name, V2 at, float yaw, float y = 0);
  // Object() of a template.
  Json TemplateObject(const std::string& name, const std::string& templ, V2 at, float yaw, float y = 0);
  // Appends a top-level object; its id.
  uint64_t Add(Json o);
  void Unique(Entry& e, const std::string& name);
  void CheckInBounds(Entry& e, const char* field, V2 p);
  Entry Sub(Entry& parent, const char* key, const std::string& what);
  // Each entry of the list `key` (nullptr: none), named "key[i]" in messages.
  void ForEachEntry(const Json* list, const char* key, const std::function<void(Entry&, size_t)>& build);
  [[noreturn]] void Fail(const std::string& what) const;

  std::string file;  // the description, as messages name it
  uint64_t nextId = 1;
  std::vector<Json> objects;
  std::set<std::string> names;
  std::array<float, 4> bounds{-60, -60, 60, 60};
  std::vector<Road> roads;
  std::vector<Footprint> footprints;  // buildings and zones: no snow under them
  Look look;
  LevelRefs refs;
  std::string exitName;

  struct Spawner {
    std::string name;
    uint64_t id = 0, block = 0;
  };
  std::vector<Spawner> spawners;
  // Exit destinations: vehicles arriving there drive on along `yaw` and leave the world at the
  // end of that road (BuildVehicleExits).
  struct ExitRoad {
    std::string destination;
    V2 at;
    float yaw = 0;
  };
  std::vector<ExitRoad> exitRoads;
  std::vector<V2> trafficPoints;  // spawns, blocks, destinations and waypoints
  // The destination markers' discs (kMarkerDiscRadius round each): no snow cell on them, so a
  // disc never shows half buried.
  std::vector<V2> markerDiscs;
  static constexpr float kMarkerDiscRadius = 2.5f;
  V2 truckAt;
  float truckYaw = 0;
};

// A component entry; fields only when there are any.
Json Comp(const std::string& type, Json fields = Json::object());
// An inline "Standard" material of one colour.
Json Material(const std::string& color);
// A box trigger standing on the ground: w wide (x), h high, d deep (z).
Json Trigger(float w, float h, float d);
// A number as messages show it.
std::string Fmt(float f);

// An entry placed on the ground: "at" and "yaw" (0), any other fields read by `more`, no unknown
// field, "at" in the level's bounds.
struct Placed {
  V2 at;
  float yaw = 0;
};
Placed ReadPlaced(Level& lv, Entry& e, const std::function<void(Entry&)>& more = nullptr);

// A hidden "destination_marker": the rescue's destination lights up when the unit is on its way.
uint64_t AddMarker(Level& lv, const std::string& name, V2 at, float yaw);

}  // namespace pt::levels
