/*
 * Destroys the object that carries the entering collider, not that object's parent.
 */
#include "game/util/DestroyTriggered.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace pt {

void DestroyTriggered::OnTriggerBegin(Collider& other) { Engine::Current().scenes().Destroy(other.gameObject()); }

}  // namespace pt
