/*
 * Connects ImGui's SDL2 backend to the window and GL context of an SdlGpuContext. The handles are
 * read in Init, not at construction, so the object may be made before the context is created, but
 * the context must outlive it.
 */
#include "platform/sdl/SdlDebugOverlay.h"

#include <SDL.h>
#include <imgui_impl_sdl.h>

#include "platform/sdl/SdlGpuContext.h"

namespace pt {
namespace {

class SdlOverlayPlatform final : public DebugOverlayPlatform {
 public:
  explicit SdlOverlayPlatform(SdlGpuContext& context) : context_(context) {}
  bool Init() override {
    return ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(context_.NativeWindow()), context_.NativeGlContext());
  }
  void NewFrame() override { ImGui_ImplSDL2_NewFrame(); }
  void Shutdown() override { ImGui_ImplSDL2_Shutdown(); }

 private:
  SdlGpuContext& context_;
};

}  // namespace

std::unique_ptr<DebugOverlayPlatform> MakeSdlOverlayPlatform(SdlGpuContext& context) {
  return std::make_unique<SdlOverlayPlatform>(context);
}

}  // namespace pt
