#pragma once
// The game window as the app sees it: a GL context to draw into, the platform's events pumped
// into the engine (quit, focus and the background, input, size changes), the finished frame
// shown, frames paced. The platform backend makes it (platform/sdl/SdlWindow); headless runs
// have none.
#include <chrono>
#include <functional>

namespace pt {

class Engine;
class GpuContext;

struct WindowOptions {
  int width = 720;
  int height = 1280;
  bool fullscreen = false;
  bool offscreen = false;  // an offscreen surface of exactly width x height, no window on screen
};

class Window {
 public:
  virtual ~Window() = default;
  virtual GpuContext& Context() = 0;
  // Esc: called instead of closing the window when set (the pause menu).
  std::function<void()> onEscape;
  // Handles pending events (F1 the overlay, F11 full screen, Esc, size changes, focus and the
  // background, input); false once the window is closed.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Draws the debug overlay (F1) and shows the frame.
  virtual void Present(Engine& engine) = 0;
  virtual void Resize(int width, int height) = 0;
  // Sleeps off the rest of the frame at the target rate (0 or less: no wait; offscreen never).
  // In a browser it waits for the next animation frame instead, whatever the target.
  void WaitForNextFrame(std::chrono::steady_clock::duration spent, int targetFps);

 protected:
  bool offscreen_ = false;
};

}  // namespace pt
