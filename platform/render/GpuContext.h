#pragma once
// The surface the renderer draws into: a window with its OpenGL ES 3.0 context, an offscreen
// context (no display needed), made by the platform backend (platform/sdl); headless runs have
// none and the renderer uses its null backend. One GL context exists at a time.
#include <string>
#include <vector>

namespace pt {

enum class GpuMode {
  Null,       // headless: nothing is created, the renderer only counts
  Window,     // a resizable window
  Offscreen,  // an offscreen surface of the requested size, no window on screen
};

struct GpuContextDesc {
  GpuMode mode = GpuMode::Window;
  int width = 720;  // requested drawable size, pixels; Window mode scales it down to fit
  int height = 1280;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Plowtown";
};

// Told when the GL context goes and when a new one is current. Every GL object of the old
// context is gone with it: the observer forgets them on loss and makes them again on restore.
// readable: the old context is still current (its objects can be read and deleted); false
// when it was found gone.
class GpuContextObserver {
 public:
  virtual ~GpuContextObserver() = default;
  virtual void ContextLost(bool readable) = 0;
  virtual void ContextRestored() = 0;
  // The context is being destroyed for good (the window closes) while still current; the
  // observer lets go of it and is told nothing more.
  virtual void ContextDestroyed() = 0;
};

class GpuContext {
 public:
  GpuContext() = default;
  virtual ~GpuContext() { NotifyDestroyed(); }
  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;

  // Creates the context; on failure logs why, stays in null mode and returns false.
  virtual bool Create(const GpuContextDesc& desc) = 0;
  virtual void Destroy() = 0;

  virtual GpuMode Mode() const = 0;
  bool IsNull() const { return Mode() == GpuMode::Null; }
  // Size of the default framebuffer in pixels (null mode: the requested size).
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;
  // The window's size changed (its size event carries width x height in screen coordinates, or
  // 0 x 0 to ask the window): the drawable size is read again and kept until the next change.
  virtual void WindowSizeChanged(int width, int height) = 0;
  void WindowSizeChanged() { WindowSizeChanged(0, 0); }
  // Shows the frame (swaps buffers); nothing in null mode.
  virtual void Present() = 0;
  virtual bool Fullscreen() const = 0;
  virtual void Fullscreen(bool on) = 0;

  // Drops the GL context and makes a new one on the same surface, as a phone does when the
  // system reclaims it in the background: observers are told before the old one goes and
  // after the new one is current. False (observers told of the loss only) when no new context
  // can be made. Also the test hook for the renderer's re-creation of its resources.
  virtual bool RecreateContext() = 0;
  void AddObserver(GpuContextObserver* o) { observers_.push_back(o); }
  void RemoveObserver(GpuContextObserver* o) { std::erase(observers_, o); }

  // The GL_RENDERER string, empty in null mode.
  std::string RendererName() const;
  // Whether GL entry points are loaded at all (a live GL context exists somewhere).
  static bool GlLoaded();

 protected:
  // Lost: the latest observer first; restored: in the order they came.
  void NotifyLost(bool readable);
  void NotifyRestored();
  // Called by Destroy while the context is current; clears the observers.
  void NotifyDestroyed();

 private:
  std::vector<GpuContextObserver*> observers_;
};

}  // namespace pt
