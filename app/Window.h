#pragma once
// The game window: SDL2 with an OpenGL ES 3 context. Pumps window events into the engine
// (quit, focus) and paces frames.
#include <chrono>
#include <memory>
#include <string>

namespace pt {

class Engine;

class Window {
 public:
  // Opens the window, or returns nullptr with a message (no display, no GL ES 3).
  static std::unique_ptr<Window> Open(std::string& error);
  ~Window();
  // Handles pending events; false once the player closed the window.
  bool PumpEvents(Engine& engine);
  void Present();
  // Sleeps off the rest of a 60 Hz frame.
  void WaitForNextFrame(std::chrono::steady_clock::duration spent);

 private:
  Window() = default;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace pt
