/*
 * Lists the light's fields for reflection and ties its renderer registration to the component's
 * life: enabling registers it, disabling or destroying unregisters it. Both directions go through
 * system_, the link to the system that holds it.
 */
#include "platform/render/Light.h"

#include "platform/render/Registration.h"

namespace pt {

template <>
struct EnumNames<LightKind> {
  static const std::vector<std::string_view>& Get() {
    // Names follow the order of LightKind's enumerators, so a new kind needs its name in the same
    // position.
    static const std::vector<std::string_view> n = {"Directional", "Point", "Spot"};
    return n;
  }
};

void Light::Reflect(Fields<Light>& f) {
  f.Field("type", &Light::type);
  f.Field("color", &Light::color);
  f.Field("intensity", &Light::intensity);
  f.Field("range", &Light::range);
  f.Field("spotAngle", &Light::spotAngle);
  f.Field("shadows", &Light::shadows);
  f.Field("shadowStrength", &Light::shadowStrength);
}

void Light::OnEnable() { detail::RegisterWithRenderer(this, system_); }
void Light::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void Light::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

}  // namespace pt
