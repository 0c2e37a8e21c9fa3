#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <imgui_impl_sdl.h>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DebugOverlay.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/SdlDebugOverlay.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/sdl/SdlInput.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace pt {
namespace {

// True when the overlay takes the event (it feeds every event to the overlay's UI first).
bool OverlayTakes(DebugOverlay& overlay, const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return overlay.WantsPointer();
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return overlay.WantsKeys();
    default: return false;
  }
}

class SdlWindow final : public Window {
 public:
  SdlWindow() : overlayPlatform_(MakeSdlOverlayPlatform(context_)) {}
  ~SdlWindow() override;
  bool Open(const WindowOptions& o, std::string& error);
  GpuContext& Context() override { return context_; }
  bool PumpEvents(Engine& engine) override;
  void Present(Engine& engine) override;
  void Resize(int width, int height) override;

 private:
  SdlGpuContext context_;
  std::unique_ptr<DebugOverlayPlatform> overlayPlatform_;
  std::unique_ptr<DebugOverlay> overlay_;
  SdlInput input_;
  bool gamepads_ = false;
#ifdef __EMSCRIPTEN__
  // The browser gave the page's WebGL context back after losing it (a phone reclaims GPU
  // memory): every GL object is gone and is made again before the next frame.
  bool contextRestored_ = false;
#endif
};

bool SdlWindow::Open(const WindowOptions& o, std::string& error) {
  GpuContextDesc d;
  d.mode = o.offscreen ? GpuMode::Offscreen : GpuMode::Window;
  d.width = o.width;
  d.height = o.height;
  d.fullscreen = o.fullscreen;
  if (!context_.Create(d)) {
    error = SDL_GetError();
    if (error.empty()) error = "no OpenGL ES 3 context";
    return false;
  }
  offscreen_ = o.offscreen;
  if (!o.offscreen) {
    overlay_ = std::make_unique<DebugOverlay>();
    if (!overlay_->Init(context_, *overlayPlatform_)) overlay_.reset();  // the game runs on without it
  }
#ifdef __EMSCRIPTEN__
  // Lost: nothing to do but say that a restored context is wanted (the default is none).
  emscripten_set_webglcontextlost_callback("#canvas", this, true, [](int, const void*, void*) { return EM_TRUE; });
  emscripten_set_webglcontextrestored_callback("#canvas", this, true, [](int, const void*, void* self) {
    static_cast<SdlWindow*>(self)->contextRestored_ = true;
    return EM_TRUE;
  });
#endif
  if (!o.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    gamepads_ = true;
    input_.OpenGamepads();
  }
  return true;
}

SdlWindow::~SdlWindow() {
#ifdef __EMSCRIPTEN__
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, true, nullptr);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, true, nullptr);
#endif
  overlay_.reset();  // its GL objects go while the context is alive
  if (gamepads_) {
    input_.CloseGamepads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  context_.Destroy();  // quits SDL's video; other SDL users (audio) keep theirs
}

bool SdlWindow::PumpEvents(Engine& engine) {
  InputSystem* input = engine.GetSystem<InputSystem>();
  int dw = context_.DrawableWidth(), dh = context_.DrawableHeight();
  int ww = dw;
  if (auto* win = static_cast<SDL_Window*>(context_.NativeWindow())) SDL_GetWindowSize(win, &ww, nullptr);
  float scale = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
#ifdef __EMSCRIPTEN__
  if (contextRestored_) {
    contextRestored_ = false;
    context_.ContextReset();
  }
#endif
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    // A phone's Back key does what Esc does.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
      if (onEscape)
        onEscape();
      else
        open = false;
    }
    if (e.type == SDL_WINDOWEVENT) {
      // Every size change (F11 in and out, a drag, a maximise) is read again, so the frame is
      // drawn at the window's new size at once.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        context_.WindowSizeChanged(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED)
        context_.WindowSizeChanged();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetFocus(false);
    }
    if (e.type == SDL_APP_LOWMEMORY) log::Warning("the system is low on memory");
    if (e.type == SDL_APP_WILLENTERBACKGROUND) engine.SetFocus(false);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) {
      // A phone may have reclaimed the GL context meanwhile: the renderer then makes its
      // objects again before the first frame back (the desktop keeps it).
      context_.EnsureContext();
      engine.SetFocus(true);
    }
    if (e.type == SDL_RENDER_DEVICE_RESET) context_.ContextReset();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !offscreen_)
      context_.Fullscreen(!context_.Fullscreen());
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat && overlay_)
      overlay_->Visible(!overlay_->Visible());
    if (overlay_ && OverlayTakes(*overlay_, e)) continue;  // the overlay has the pointer or keys
    if (input) input_.Translate(e, *input, dw, dh, scale);
  }
  return open;
}

void SdlWindow::Present(Engine& engine) {
  if (offscreen_) return;
  if (overlay_) overlay_->Draw(engine);
  context_.Present();
}

void SdlWindow::Resize(int width, int height) {
  if (auto* win = static_cast<SDL_Window*>(context_.NativeWindow()); win && !offscreen_)
    SDL_SetWindowSize(win, width, height);
}

}  // namespace

std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& options, std::string& error) {
  auto w = std::make_unique<SdlWindow>();
  if (!w->Open(options, error)) return nullptr;
  return w;
}

}  // namespace pt
