#pragma once
// A headless traffic level read from JSON text with the game's own templates: physics and
// navigation on a straight road along +z (5 units wide, z from -30 to 30), a ground box for the
// physics, a truck (tag and layer "Player"; kinematic and moved by setting its position unless a
// test asks for the real driving truck), a game manager, the guidance-arrow manager and the
// "CameraUI" rescue banner. One physics step of 0.02 s per frame (Steps).
#include <cmath>
#include <string>
#include <vector>

#include "game/tutorial/TutorialManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/support/TextLevelFixture.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/ui/UIController.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace pt::test {

class TrafficTest : public TextLevelTest {
 protected:
  using Vehicle = NPCCarControllerPathfinding;

  TrafficTest() : TextLevelTest(11) { TutorialManager::instance = nullptr; }

  std::string SceneText() const override {
    return std::string(R"({"objects": [)") + kGround + "," + kJoystick + "," + TruckEntry() + objects + "]}";
  }
  std::string SceneFile() const override { return "traffic.json"; }

  Vehicle& Car(const std::string& name = "Car") { return *Obj(name).GetComponent<Vehicle>(); }
  NavAgent& Agent(const std::string& name = "Car") { return *Obj(name).GetComponent<NavAgent>(); }
  Rigidbody& Body(const std::string& name = "Car") { return *Obj(name).GetComponent<Rigidbody>(); }
  Collider& Col(const std::string& name) { return *Obj(name).GetComponent<Collider>(); }
  PlayerCarController& Truck() { return *TruckObj().GetComponent<PlayerCarController>(); }
  // Teleports the truck's body, so casts see it at once.
  void MoveTruck(Vec3 p) { TruckObj().GetComponent<Rigidbody>()->Position(p); }
  // A vehicle from `tpl` at `at` facing +z; `fields` are extra NPCCarControllerPathfinding fields
  // (a JSON object body, may be empty).
  static std::string VehicleEntry(uint64_t id, const std::string& name, Vec3 at, const std::string& fields,
                                  const std::string& tpl = "car") {
    return R"(, {"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "template": ")" + tpl +
           R"(", "position": )" + V(at) + R"(, "components": [{"type": "NPCCarControllerPathfinding", "fields": {)" +
           fields + "}}]}";
  }
  // A trigger box (8 x 2 x `depth`) with a tag.
  static std::string TriggerEntry(uint64_t id, const std::string& name, const std::string& tag, Vec3 at,
                                  float depth = 2, bool active = true) {
    return R"(, {"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "tag": ")" + tag +
           R"(", "position": )" + V(at) + (active ? "" : R"(, "active": false)") +
           R"(, "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [8, 2, )" +
           std::to_string(depth) + R"(], "isTrigger": true}}]})";
  }
  // A car at `car`, a road block at `blockZ` (none when NaN), the destination trigger
  // (id 20) at `dest` with `destTag`, a destination marker (id 22, hidden).
  static std::string Road(Vec3 car, float blockZ, float destZ, const std::string& carFields = "",
                          const std::string& destTag = "Untagged", const std::string& tpl = "car") {
    std::string fields = R"("destinationCol": 20, "destHighLightObj": 22)";
    if (!carFields.empty()) fields += ", " + carFields;
    std::string s = VehicleEntry(10, "Car", car, fields, tpl) +
                    TriggerEntry(20, "Destination", destTag, {0, 0, destZ}) +
                    R"(, {"id": 22, "name": "Marker", "template": "destination_marker", "active": false})";
    if (!std::isnan(blockZ))
      s += R"(, {"id": 30, "name": "RoadBlock", "template": "road_block", "position": )" + V({0, 0, blockZ}) + "}";
    return s;
  }
  // A HUD whose only part is the vehicle marker template.
  static constexpr const char* kHud = R"(, {"name": "HUD", "components": [{"type": "UIController",
      "fields": {"NPCIndicator": "hud_marker_vehicle"}}]})";
  // The vehicles the HUD keeps a marker for.
  std::vector<GameObject*> Marked() {
    std::vector<GameObject*> out;
    if (auto* ui = scenes().FindObjectOfType<UIController>())
      for (auto& v : ui->NPCs)
        if (v) out.push_back(&v->gameObject());
    return out;
  }
  // The road's snow wall: two cells across the whole road.
  static std::string SnowWall(uint64_t id, const std::string& name, float z) { return SnowRow(id, name, -1.25f, z, 2); }
  void ClearSnow(const std::string& field) {
    auto& f = *Obj(field).GetComponent<SnowTriggersManagerPathfinding>();
    for (auto& cell : f.snowTriggers) {
      f.CollectSnow(*cell.col.Get());
      f.FreeupCollider(*cell.col.Get());
    }
  }

  std::string TruckEntry() const {
    if (drivingTruck)
      return R"({"id": 900, "name": "Truck", "template": "truck", "position": )" + V(truckAt) +
             R"(, "rotation": [0, )" + std::to_string(truckYaw) + R"(, 0]})";
    return KinematicTruck(truckAt);
  }

  // Walkable road 5 wide from z -30 to 30, and a solid ground on its own layer.
  static constexpr const char* kGround = R"({"name": "Road", "position": [0, 0, 0],
      "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [5, 1, 60]}}]},
      {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "fields": {"size": [120, 1, 120]}}]})";

  // The on-screen stick the driving truck reads.
  static constexpr const char* kJoystick = R"({"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "RectTransform"}], "children": [{"name": "Joystick",
      "components": [{"type": "RectTransform"}, {"type": "Joystick"}]}]})";
  Joystick& Stick() { return *Obj("Joystick").GetComponent<Joystick>(); }

  Vec3 truckAt{20, 0.5f, 25};  // off the road, out of every cast
  float truckYaw = 0;
  bool drivingTruck = false;  // the truck template with its own driving
};

}  // namespace pt::test
