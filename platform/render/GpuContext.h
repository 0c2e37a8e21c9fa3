#pragma once
// The window and its OpenGL ES 3.0 context (SDL2), an offscreen context through SDL's
// "offscreen" video driver (no display needed), or the null mode, which makes no SDL or GL
// call at all. One GL context exists at a time.
#include <memory>
#include <string>

namespace pt {

enum class GpuMode {
  Null,       // headless: nothing is created, the renderer only counts
  Window,     // a resizable window
  Offscreen,  // an EGL pbuffer of the requested size, no window on screen
};

struct GpuContextDesc {
  GpuMode mode = GpuMode::Window;
  int width = 720;  // requested drawable size, pixels; Window mode scales it down to fit
  int height = 1280;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Plowtown";
};

class GpuContext {
 public:
  GpuContext();
  ~GpuContext();
  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;

  // Creates the context; on failure logs why, stays in null mode and returns false. Offscreen
  // and window contexts set LP_NATIVE_VECTOR_WIDTH=128 first (unless already set) so Mesa's
  // software rasteriser gives the same pixels on every CPU.
  bool Create(const GpuContextDesc& desc);
  void Destroy();

  GpuMode Mode() const;
  bool IsNull() const { return Mode() == GpuMode::Null; }
  // Size of the default framebuffer in pixels (null mode: the requested size).
  int DrawableWidth() const;
  int DrawableHeight() const;
  // The window's size changed (its size event carries width x height in screen coordinates, or
  // 0 x 0 to ask the window): the drawable size is read again and kept until the next change.
  // Leaving full screen does not always update the size SDL reports before the event arrives.
  void WindowSizeChanged(int width = 0, int height = 0);
  // Shows the frame (swaps buffers); nothing in null mode.
  void Present();
  bool Fullscreen() const;
  void Fullscreen(bool on);
  // The GL_RENDERER string, empty in null mode.
  std::string RendererName() const;
  // SDL_Window* and SDL_GLContext for the debug overlay and input; null in null mode.
  void* NativeWindow() const;
  void* NativeGlContext() const;

  // Whether GL entry points are loaded at all (a live GL context exists somewhere).
  static bool GlLoaded();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pt
