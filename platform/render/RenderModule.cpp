/*
 * Picks the backend for a render system and hands both to the engine: GL when the options carry a
 * live context, the null backend otherwise. The component types are registered apart from that,
 * each under the name scene files use for it.
 */
#include "platform/render/RenderModule.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/VirtualCamera.h"

namespace pt {

RenderSystem* InstallRender(Engine& engine, const RenderInstallOptions& o, std::string* error) {
  std::unique_ptr<RenderBackend> backend;
  // A context that reports itself null counts as none. The system then gets a null pointer and
  // takes its frame size from the options, 720 by 1280 unless set.
  GpuContext* ctx = o.context && !o.context->IsNull() ? o.context : nullptr;
  if (ctx) {
    backend = CreateGlBackend();
    if (!backend) {
      if (error) *error = "the GL ES 3 renderer cannot start (see the log)";
      return nullptr;
    }
  } else {
    backend = std::make_unique<NullBackend>();
  }
  return &engine.AddSystem(std::make_unique<RenderSystem>(std::move(backend), ctx, o.width, o.height));
}

void RegisterRenderComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<MeshRenderer>("MeshRenderer");
  r.Add<Camera>("Camera");
  r.Add<Light>("Light");
  r.Add<RenderEnvironment>("RenderEnvironment");
  r.Add<ParticleSystem>("ParticleSystem");
  r.Add<Animator>("Animator");
  r.Add<VirtualCamera>("VirtualCamera");
  r.Add<CameraBrain>("CameraBrain");
}

}  // namespace pt
