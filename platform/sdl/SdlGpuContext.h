#pragma once
// The SDL backend's GL context: a window with an OpenGL ES 3.0 context (SDL2), or an offscreen
// context through SDL's "offscreen" video driver (an EGL pbuffer, no display needed).
#include <memory>

#include "platform/render/GpuContext.h"

namespace pt {

class SdlGpuContext final : public GpuContext {
 public:
  SdlGpuContext();
  ~SdlGpuContext() override;

  // Offscreen and window contexts set LP_NATIVE_VECTOR_WIDTH=128 first (unless already set) so
  // Mesa's software rasteriser gives the same pixels on every CPU. A Null desc makes nothing.
  bool Create(const GpuContextDesc& desc) override;
  void Destroy() override;
  GpuMode Mode() const override;
  int DrawableWidth() const override;
  int DrawableHeight() const override;
  // Leaving full screen does not always update the size SDL reports before the event arrives.
  void WindowSizeChanged(int width, int height) override;
  using GpuContext::WindowSizeChanged;
  void Present() override;
  bool Fullscreen() const override;
  void Fullscreen(bool on) override;
  bool RecreateContext() override;
  // On the return from the background: when the context did not survive (a phone may reclaim
  // it), it is made again and the observers re-create their objects. True when it is usable.
  bool EnsureContext();
  // SDL reported the graphics device reset (every GL object is gone): the context is made
  // again and the observers re-create their objects. True when it is usable.
  bool ContextReset() { return Recreate(false); }

  // SDL_Window* and SDL_GLContext for the debug overlay and input; null in null mode.
  void* NativeWindow() const;
  void* NativeGlContext() const;

 private:
  bool MakeGlContext();
  bool Recreate(bool readable);
  void DropGlContext();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pt
