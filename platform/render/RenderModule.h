#pragma once
// Entry points of the render layer for the app and tests.
#include <string>

namespace pt {

class Engine;
class GpuContext;
class RenderSystem;

struct RenderInstallOptions {
  // A live window or offscreen context to draw with; null for the null backend (headless).
  GpuContext* context = nullptr;
  // The screen size without a context, pixels.
  int width = 720;
  int height = 1280;
};

// Adds the RenderSystem to the engine. With a context the GL backend is used; if it cannot
// start, returns null with a message in error and adds nothing.
RenderSystem* InstallRender(Engine& engine, const RenderInstallOptions& options = {}, std::string* error = nullptr);
// Registers the render component types for scene files (idempotent): MeshRenderer, Camera,
// Light, RenderEnvironment, ParticleSystem, Animator, VirtualCamera, CameraBrain.
void RegisterRenderComponents();

}  // namespace pt
