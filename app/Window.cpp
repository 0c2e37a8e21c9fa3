/*
 * Connects the engine to an SDL window, or to an offscreen context with no overlay, gamepads or
 * frame pacing. Open creates the graphics context first because the overlay is built on it, and
 * the destructor takes the overlay down before the context. PumpEvents turns SDL events into focus
 * changes, shortcuts and game input; Present shows the finished frame, and WaitForNextFrame sleeps
 * off what is left of its time.
 */
#include "app/Window.h"

#include <SDL2/SDL.h>

#include <thread>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/GpuContext.h"
#include "platform/scene/Engine.h"

namespace pt {

Window::Window() : context_(std::make_unique<GpuContext>()) {}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  GpuContextDesc d;
  d.mode = o.offscreen ? GpuMode::Offscreen : GpuMode::Window;
  d.width = o.width;
  d.height = o.height;
  d.fullscreen = o.fullscreen;
  if (!w->context_->Create(d)) {
    error = SDL_GetError();
    // SDL has no message when the failure did not come from one of its own calls.
    if (error.empty()) error = "no OpenGL ES 3 context";
    return nullptr;
  }
  w->offscreen_ = o.offscreen;
  if (!o.offscreen) {
    w->overlay_ = std::make_unique<DebugOverlay>();
    if (!w->overlay_->Init(*w->context_)) w->overlay_.reset();  // the game runs on without it
  }
  // Gamepads are optional: if the subsystem does not start, the window still opens.
  if (!o.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    if (InputSystem* in = InputSystem::Find()) in->OpenGamepads();
  return w;
}

Window::~Window() {
  overlay_.reset();  // its GL objects go while the context is alive
  // False for a window that never started the subsystem. Pads are closed first, since quitting it
  // would leave their handles invalid.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    if (InputSystem* in = InputSystem::Find()) in->CloseGamepads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  context_->Destroy();  // quits SDL's video; other SDL users (audio) keep theirs
}

bool Window::PumpEvents(Engine& engine) {
  InputSystem* input = engine.GetSystem<InputSystem>();
  int dw = context_->DrawableWidth(), dh = context_->DrawableHeight();
  int ww = dw;
  if (auto* win = static_cast<SDL_Window*>(context_->NativeWindow())) SDL_GetWindowSize(win, &ww, nullptr);
  // Drawable pixels per window unit: 1600 pixels across a window 800 wide give 2. Without a native
  // window both widths are the same, and a width of 0 falls back to 1.
  float scale = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  SDL_Event e;
  // Turns false on a quit event, or on Escape when no onEscape is set; the rest of the queue is
  // still handled.
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) {
      if (onEscape)
        onEscape();
      else
        open = false;
    }
    if (e.type == SDL_WINDOWEVENT) {
      // Every size change (F11 in and out, a drag, a maximise) is read again, so the frame is
      // drawn at the window's new size at once.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        context_->WindowSizeChanged(e.window.data1, e.window.data2);
      // These two events carry no size, unlike the ones above.
      if (e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED)
        context_->WindowSizeChanged();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetFocus(false);
    }
    if (e.type == SDL_APP_LOWMEMORY) log::Warning("the system is low on memory");
    if (e.type == SDL_APP_WILLENTERBACKGROUND) engine.SetFocus(false);
    if (e.type == SDL_APP_DIDENTERFOREGROUND) engine.SetFocus(true);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !offscreen_)
      context_->Fullscreen(!context_->Fullscreen());
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat && overlay_)
      overlay_->Visible(!overlay_->Visible());
    // Comes after the window, focus and shortcut handling, so those work even when the overlay
    // takes the event; only the game's input misses it.
    if (overlay_ && overlay_->HandleSdlEvent(&e)) continue;  // the overlay has the pointer or keys
    if (input) input->HandleSdlEvent(&e, dw, dh, scale);
  }
  return open;
}

void Window::Present(Engine& engine) {
  if (offscreen_) return;
  // Drawn last before the swap, so that it lies over the game's picture.
  if (overlay_) overlay_->Draw(engine);
  context_->Present();
}

void Window::Resize(int width, int height) {
  if (auto* win = static_cast<SDL_Window*>(context_->NativeWindow()); win && !offscreen_)
    SDL_SetWindowSize(win, width, height);
}

void Window::WaitForNextFrame(std::chrono::steady_clock::duration spent, int targetFps) {
  if (targetFps <= 0 || offscreen_) return;
  // At 60 frames a second the budget is 16666 microseconds, so a frame that took 10000 sleeps for
  // at least 6666. One that ran over does not sleep, and the excess is not taken from the next.
  auto budget = std::chrono::microseconds(1000000 / targetFps);
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

}  // namespace pt
