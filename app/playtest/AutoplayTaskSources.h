#pragma once
// What the automatic player reads of the map: the task sources, each reading one part of the
// level (the exit, the shop, the sale, pets, road blocks, snow on vehicles' routes, runways,
// snow) and offering the tasks it finds, in the order of AutoplayTasks.h.
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace pt {

class Engine;
class GameManager;
class PlayerCarController;
class TaskPicker;
struct AutoplayLists;

// Every source offers its tasks for the truck at `pos` to the picker. `shopShut`: the shop was
// closed with the truck inside its zone, which stays shut until the truck has left it.
void OfferMapTasks(Engine& engine, const AutoplayLists& lists, GameManager& gm, PlayerCarController& truck,
                   const Vec3& pos, bool shopShut, TaskPicker& picker);
// Whether pos is within `margin` of the zone the tagged objects' colliders make (false if none).
bool NearZone(const std::vector<Ref<GameObject>>& tagged, const Vec3& pos, float margin);

namespace autoplay {
inline Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
inline float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a) - Flat(b)); }
inline bool Active(const Ref<GameObject>& r) { return r && r.Get()->ActiveInHierarchy(); }
}  // namespace autoplay

}  // namespace pt
