#include "platform/sdl/SdlGpuContext.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/render/GlFunctions.h"

#ifdef PT_SDL_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace pt {
namespace {
bool contextAlive = false;

// Whether the window sits on an X display that no window manager looks after. A full-screen
// request is a message to the window manager there: without one SDL takes the screen's size
// while the X window keeps its own, and the frame drawn at the screen's size shows cut and
// zoomed. (A window manager marks the root window with _NET_SUPPORTING_WM_CHECK.)
bool OnXWithoutWindowManager(SDL_Window* window) {
#ifdef PT_SDL_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* dpy = info.info.x11.display;
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data);
  if (data) XFree(data);
  return rc != Success || type != XA_WINDOW || count == 0;
#else
  (void)window;
  return false;
#endif
}
}  // namespace

struct SdlGpuContext::Impl {
  GpuContextDesc desc;
  GpuMode mode = GpuMode::Null;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdlVideo = false;
  int drawableW = 0, drawableH = 0;  // from the last size change; 0: ask SDL
  int windowedW = 0, windowedH = 0;  // the window's size before it went full screen; 0: none
  int windowedX = 0, windowedY = 0;
  bool screenFilled = false;  // full screen made by hand: a borderless window the screen's size
};

SdlGpuContext::SdlGpuContext() : impl_(std::make_unique<Impl>()) {}
SdlGpuContext::~SdlGpuContext() { Destroy(); }

bool SdlGpuContext::Create(const GpuContextDesc& desc) {
  Destroy();
  impl_->desc = desc;
  if (desc.mode == GpuMode::Null) return true;
  assert(!contextAlive && "one GL context at a time");

  setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
  // Offscreen means offscreen whatever the environment asks for.
  if (desc.mode == GpuMode::Offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error(std::string("SDL video init failed: ") + SDL_GetError());
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
  }
  impl_->sdlVideo = true;

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  int w = std::max(desc.width, 1), h = std::max(desc.height, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.mode == GpuMode::Window) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Rect usable;
    if (!desc.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // Leave room for the title bar and the panels; keep the aspect.
      double fit = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
      w = std::max(1, static_cast<int>(std::floor(w * fit)));
      h = std::max(1, static_cast<int>(std::floor(h * fit)));
    }
  }
  impl_->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl_->window) {
    log::Error(std::string("SDL window creation failed: ") + SDL_GetError());
    Destroy();
    return false;
  }
  impl_->mode = desc.mode;
  if (!MakeGlContext()) {
    Destroy();
    return false;
  }
  log::Info("GL context: " + RendererName() + ", " + reinterpret_cast<const char*>(gl::glGetString(GL_VERSION)));
  return true;
}

bool SdlGpuContext::MakeGlContext() {
  impl_->gl = SDL_GL_CreateContext(impl_->window);
  if (!impl_->gl) {
    log::Error(std::string("GL ES 3.0 context creation failed: ") + SDL_GetError());
    return false;
  }
  // The context has to be current before the functions are looked up. If loading fails,
  // DropGlContext can clean up because gl is already set.
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  if (!gl::Load([](const char* name) { return SDL_GL_GetProcAddress(name); })) {
    DropGlContext();
    return false;
  }
  contextAlive = true;
  // The swap interval belongs to the context, so it is applied here and again after each
  // recreation.
  if (impl_->mode == GpuMode::Window) SDL_GL_SetSwapInterval(impl_->desc.vsync ? 1 : 0);
  return true;
}

// Does nothing without a context, which lets Destroy run repeatedly or after a failed Create. The
// context is released from the thread before it is deleted.
void SdlGpuContext::DropGlContext() {
  if (!impl_->gl) return;
  gl::Unload();
  SDL_GL_MakeCurrent(impl_->window, nullptr);
  SDL_GL_DeleteContext(impl_->gl);
  impl_->gl = nullptr;
  contextAlive = false;
}

bool SdlGpuContext::RecreateContext() { return Recreate(true); }

// Observers hear of the loss before the old context is dropped and of the restoration only once
// the new one is current and loaded. The flag passed to NotifyLost is true for a deliberate
// recreation and false when EnsureContext found the context unusable. If making the new one fails,
// gl stays null and later calls return false.
bool SdlGpuContext::Recreate(bool readable) {
  if (!impl_->gl || !impl_->window) return false;
  NotifyLost(readable);
  DropGlContext();
  if (!MakeGlContext()) {
    log::Error("the GL context is lost and cannot be made again");
    return false;
  }
  log::Info("GL context made again: " + RendererName());
  NotifyRestored();
  return true;
}

bool SdlGpuContext::EnsureContext() {
  if (!impl_->window) return false;
  // Making the context current doubles as the test of whether it survived.
  if (impl_->gl && SDL_GL_MakeCurrent(impl_->window, impl_->gl) == 0) return true;
  log::Warning(std::string("the GL context did not survive the background (") + SDL_GetError() + ")");
  if (!impl_->gl) return false;
  return Recreate(false);
}

void SdlGpuContext::Destroy() {
  // Observers are told first, while the GL context still exists; without a context there is no
  // notification.
  if (impl_->gl) NotifyDestroyed();
  DropGlContext();
  if (impl_->window) {
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  if (impl_->sdlVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (impl_->desc.mode == GpuMode::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    impl_->sdlVideo = false;
  }
  impl_->mode = GpuMode::Null;
}

GpuMode SdlGpuContext::Mode() const { return impl_->mode; }

// Without a window this is the requested width, so null mode still has a size. The result is at
// least 1 in each case, as is the height below.
int SdlGpuContext::DrawableWidth() const {
  if (!impl_->window) return std::max(impl_->desc.width, 1);
  if (impl_->drawableW > 0) return impl_->drawableW;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return std::max(w, 1);
}

int SdlGpuContext::DrawableHeight() const {
  if (!impl_->window) return std::max(impl_->desc.height, 1);
  if (impl_->drawableH > 0) return impl_->drawableH;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return std::max(h, 1);
}

void SdlGpuContext::WindowSizeChanged(int width, int height) {
  if (!impl_->window) return;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  SDL_GL_GetDrawableSize(impl_->window, &pw, &ph);
  // Without a usable size from the caller, SDL's present drawable size is stored instead.
  if (width <= 0 || height <= 0) {
    impl_->drawableW = std::max(pw, 1);
    impl_->drawableH = std::max(ph, 1);
    return;
  }
  // The event's size in screen coordinates, times the display's pixel ratio.
  const double rx = ww > 0 ? static_cast<double>(pw) / ww : 1.0, ry = wh > 0 ? static_cast<double>(ph) / wh : 1.0;
  // With a window of 800 x 600 units and a drawable of 1600 x 1200, the ratio is 2, so an event
  // size of 500 x 400 is stored as 1000 x 800. Adding 0.5 rounds to the nearest pixel.
  impl_->drawableW = std::max(1, static_cast<int>(width * rx + 0.5));
  impl_->drawableH = std::max(1, static_cast<int>(height * ry + 0.5));
}

void SdlGpuContext::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

bool SdlGpuContext::Fullscreen() const {
  return impl_->window && (impl_->screenFilled || (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlGpuContext::Fullscreen(bool on) {
  if (!impl_->window || impl_->mode != GpuMode::Window) return;
  const bool was = Fullscreen();
  if (on && !was) {
    SDL_GetWindowSize(impl_->window, &impl_->windowedW, &impl_->windowedH);
    SDL_GetWindowPosition(impl_->window, &impl_->windowedX, &impl_->windowedY);
  }
  // Without a window manager the window is made to fill the screen itself, and put back.
  SDL_Rect screen;
  if (on && !was && OnXWithoutWindowManager(impl_->window) &&
      SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(impl_->window), 0), &screen) == 0) {
    impl_->screenFilled = true;
    SDL_SetWindowBordered(impl_->window, SDL_FALSE);
    SDL_SetWindowPosition(impl_->window, screen.x, screen.y);
    SDL_SetWindowSize(impl_->window, screen.w, screen.h);
    WindowSizeChanged();
    return;
  }
  if (!on && impl_->screenFilled) {
    impl_->screenFilled = false;
    SDL_SetWindowBordered(impl_->window, SDL_TRUE);
    SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
    SDL_SetWindowPosition(impl_->window, impl_->windowedX, impl_->windowedY);
    WindowSizeChanged();
    return;
  }
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Back in a window, SDL can go on reporting the full-screen size (no size event comes when no
  // window manager resizes it, so the frame would be drawn too large): the windowed size is set
  // again, which also makes SDL report it.
  if (!on && was && impl_->windowedW > 0 && impl_->windowedH > 0)
    SDL_SetWindowSize(impl_->window, impl_->windowedW, impl_->windowedH);
  WindowSizeChanged();  // the size event that follows sets it again
}

void* SdlGpuContext::NativeWindow() const { return impl_->window; }
void* SdlGpuContext::NativeGlContext() const { return impl_->gl; }

}  // namespace pt
