/*
 * Binds the environment's fields to their scene-data names and keeps the component in the render
 * system's list while it is enabled. RenderSystem::BuildLighting copies the fields every frame, so
 * a value changed at run time shows in the next rendered frame.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/render/Registration.h"

namespace pt {

void RenderEnvironment::Reflect(Fields<RenderEnvironment>& f) {
  f.Field("skyColor", &RenderEnvironment::skyColor);
  f.Field("ambientSkyColor", &RenderEnvironment::ambientSkyColor);
  f.Field("ambientGroundColor", &RenderEnvironment::ambientGroundColor);
  f.Field("fog", &RenderEnvironment::fog);
  f.Field("fogColor", &RenderEnvironment::fogColor);
  f.Field("fogStart", &RenderEnvironment::fogStart);
  f.Field("fogEnd", &RenderEnvironment::fogEnd);
  f.Field("shadowDistance", &RenderEnvironment::shadowDistance);
}

void RenderEnvironment::OnEnable() { detail::RegisterWithRenderer(this, system_); }
void RenderEnvironment::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void RenderEnvironment::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

}  // namespace pt
