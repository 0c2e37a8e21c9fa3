#pragma once
// The builders, one per kind of entry in a level description: each reads its entries from the
// description's root (field by field, unknown fields are errors) and adds its objects to the
// level. BuildLevelScene runs them in a fixed order: later kinds wire up the ids earlier ones
// made, and the ids follow that order.
#include "tools/level_tool/Level.h"

namespace pt::levels {

// LookBuilder.cpp: "look"; the snow/ground/road contrast check (after the snow areas are read);
// the environment and the sun.
void ReadLook(Level& lv, Entry& root);
void CheckContrast(Level& lv, Entry& root);
void BuildEnvironment(Level& lv);

// RoadBuilder.cpp: the ground and the walls round "bounds", "roads", "props".
void BuildGroundAndWalls(Level& lv);
void BuildRoads(Level& lv, Entry& root);
void BuildProps(Level& lv, Entry& root);

// ZoneBuilder.cpp: "sell" and "shop", the "exit" gate, "regenAreas".
void BuildBase(Level& lv, Entry& root);
void BuildExit(Level& lv, Entry& root);
void BuildRegenAreas(Level& lv, Entry& root);

// SnowBuilder.cpp: "snow" areas as snow fields; the imprint of the tracks.
void BuildSnow(Level& lv, Entry& root);
void BuildImprint(Level& lv);

// TrafficBuilder.cpp: "traffic", "waypoints", "gates"; the volumes that take exiting vehicles
// away (last: it reads every road and traffic point).
void BuildTraffic(Level& lv, Entry& root);
void BuildWaypoints(Level& lv, Entry& root);
void BuildGates(Level& lv, Entry& root);
void BuildVehicleExits(Level& lv);

// PetBuilder.cpp: "pets".
void BuildPets(Level& lv, Entry& root);

// AirportBuilder.cpp: "terminal" and "passengers"; "supplyVan", "departingPlane", "runways"
// (after the snow: the runway manager names its fields).
void BuildPassengers(Level& lv, Entry& root);
void BuildAirport(Level& lv, Entry& root);

// TruckBuilder.cpp: "truck", "camera", the guidance arrow, the HUD with the shop and "pickups".
void BuildTruckCameraHud(Level& lv, Entry& root);

// ManagerBuilder.cpp: the notice banners and the fade; "objectives", "startHint", "tutorial"
// and the managers object.
void BuildNotices(Level& lv);
void BuildManagers(Level& lv, Entry& root);

}  // namespace pt::levels
