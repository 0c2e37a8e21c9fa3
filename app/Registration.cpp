/*
 * Forwards to the game module, which registers its component types.
 */
#include "app/Registration.h"

#include "game/GameModule.h"

namespace pt {

void RegisterComponentTypes() { RegisterAllComponents(); }

}  // namespace pt
