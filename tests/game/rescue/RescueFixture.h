#pragma once
// A headless rescue level read from JSON text with the game's own templates: physics and
// navigation, a flat walkable ground, a truck (tag and layer "Player", kinematic, moved by
// setting its position), a game manager, a guidance-arrow manager and the "CameraUI" rescue
// banner. One physics step of 0.02 s per frame (Steps).
#include <string>

#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/support/TextLevelFixture.h"
#include "game/truck/PlayerCarController.h"

namespace pt::test {

class RescueTest : public TextLevelTest {
 protected:
  RescueTest() : TextLevelTest(7) {}

  std::string SceneText() const override {
    return R"({"layers": ["Player", "Other"], "objects": [)" + std::string(kGround) + "," + KinematicTruck(truckAt) +
           objects + "]}";
  }
  std::string SceneFile() const override { return "rescue.json"; }

  void MoveTruck(Vec3 p) { TruckObj().transform().Position(p); }

  // Walkable ground from -30 to 30 on x and z.
  static constexpr const char* kGround = R"({"name": "Ground", "position": [0, 0, 0],
      "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [60, 1, 60]}}]})";

  Vec3 truckAt{0, 0.5f, -25};
};

}  // namespace pt::test
