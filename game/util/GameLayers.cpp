/*
 * Hands out consecutive slots in table order, so inserting or reordering names shifts the layers
 * after them.
 */
#include "game/util/GameLayers.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Layers.h"

namespace pt {

void DefineGameLayers() {
  static const char* const kNames[] = {"Player", "NPCVehicle", "SnowTrigger", "Obstacle",   "Pet",
                                       "Pickup", "Trigger",    "Debris",      "VehicleExit"};
  int slot = 6;
  for (const char* name : kNames) {
    if (!Layers::Assign(slot, name))
      log::Error(std::string("layer \"") + name + "\" cannot have slot " + std::to_string(slot) + " (holds \"" +
                 Layers::NameOf(slot) + "\")");
    // Advances even after a refused slot, so later names keep their numbers.
    ++slot;
  }
}

}  // namespace pt
