#pragma once
// Lays a level scene out from a compact level description (assets/levels/level_N.json): roads,
// kit props, snow areas, the base (sell zone, shop), the exit, traffic with road blocks and
// destinations, waypoints, gates, pets, passengers, objectives, the tutorial's wiring and the
// standard managers, HUD, truck, camera and lights every level carries. docs/levels.md describes
// the description format.
#include <string>

#include "platform/data/Json.h"

namespace pt::levels {

// Builds the scene document for a description. `file` names the description in messages.
// False with one message "file: entry, field "f": what" on a bad description.
bool BuildLevelScene(const Json& description, const std::string& file, Json& scene, std::string& error);

// The scene as text: one line per object header, children indented under it, so a diff of two
// builds shows which objects changed.
std::string WriteSceneText(const Json& scene);

}  // namespace pt::levels
