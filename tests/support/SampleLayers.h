#pragma once
// Layer names the engine's own tests use, given the slots the game gives the same names
// (game/util/GameLayers.cpp), so that engine and game tests can share one process. The engine
// itself knows only "Default" to "UI".
#include "platform/scene/Layers.h"

namespace pt::test {

inline void AssignSampleLayers() {
  int slot = 6;
  for (const char* name :
       {"Player", "NPCVehicle", "SnowTrigger", "Obstacle", "Pet", "Pickup", "Trigger", "Debris", "VehicleExit"})
    Layers::Assign(slot++, name);
}

}  // namespace pt::test
