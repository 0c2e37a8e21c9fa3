#pragma once
// The game window: SDL2 with an OpenGL ES 3.0 context (resizable, portrait 720 x 1280 by
// default, scaled down to fit the display), or an offscreen context of a fixed size for
// screenshots without a display. Pumps window events into the engine (quit, focus, input)
// and paces frames.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace pt {

class Engine;
class GpuContext;
class DebugOverlay;

struct WindowOptions {
  int width = 720;
  int height = 1280;
  bool fullscreen = false;
  bool offscreen = false;  // SDL's offscreen driver: an EGL pbuffer of exactly width x height
};

class Window {
 public:
  // Opens the window, or returns nullptr with a message (no display, no GL ES 3).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  GpuContext& Context() { return *context_; }
  // Esc: called instead of closing the window when set (the pause menu).
  std::function<void()> onEscape;
  // Handles pending events (F1 the overlay, F11 full screen, Esc, size changes); false once the
  // window is closed.
  bool PumpEvents(Engine& engine);
  // Draws the debug overlay (F1) and shows the frame.
  void Present(Engine& engine);
  void Resize(int width, int height);
  // Sleeps off the rest of the frame at the target rate (0 or less: no wait).
  void WaitForNextFrame(std::chrono::steady_clock::duration spent, int targetFps);

 private:
  Window();
  std::unique_ptr<GpuContext> context_;
  std::unique_ptr<DebugOverlay> overlay_;
  bool offscreen_ = false;
};

}  // namespace pt
