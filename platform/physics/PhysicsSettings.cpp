/*
 * Reads layer pairs by name and applies the scene's gravity and layer rules to the current physics
 * world on enable. Without a world, enabling does nothing.
 */
#include "platform/physics/PhysicsSettings.h"

#include <map>

#include "platform/data/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"

namespace pt {

bool Codec<LayerPair>::Read(const Json& j, LayerPair& v, LoadContext&, std::string& err) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string())
    return detail::Fail(err, "expected two layer names, got " + detail::JsonKind(j));
  int idx[2];
  for (int i = 0; i < 2; ++i) {
    idx[i] = Layers::IndexOf(j[i].get<std::string>());
    if (idx[i] < 0) return detail::Fail(err, "unknown layer \"" + j[i].get<std::string>() + "\"");
  }
  v.a = idx[0];
  v.b = idx[1];
  return true;
}

Json Codec<LayerPair>::Write(const LayerPair& v) { return Json::array({Layers::NameOf(v.a), Layers::NameOf(v.b)}); }

void PhysicsSettings::OnEnable() {
  PhysicsWorld* w = PhysicsWorld::CurrentOrNull();
  if (!w) return;
  w->Gravity(gravity);
  for (const LayerPair& p : ignoreLayerCollisions) w->IgnoreLayerCollision(p.a, p.b, true);
  // Pairs are gathered per first layer before they are applied, so [A, B] and [A, C] together let
  // A meet both B and C.
  std::map<int, uint32_t> meets;  // layer -> the only layers it meets
  for (const LayerPair& p : onlyLayerCollisions) meets[p.a] |= 1u << (p.b & 31);
  // Every other layer is set explicitly, the layer itself included, so A stops meeting A unless
  // [A, A] is listed. A pair also in the ignore list ends up colliding.
  for (const auto& [layer, mask] : meets)
    for (int other = 0; other < 32; ++other) w->IgnoreLayerCollision(layer, other, !(mask >> other & 1u));
}

void PhysicsSettings::Reflect(Fields<PhysicsSettings>& f) {
  f.Field("gravity", &PhysicsSettings::gravity)
      .Field("ignoreLayerCollisions", &PhysicsSettings::ignoreLayerCollisions)
      .Field("onlyLayerCollisions", &PhysicsSettings::onlyLayerCollisions);
}

}  // namespace pt
