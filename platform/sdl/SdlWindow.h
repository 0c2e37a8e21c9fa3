#pragma once
// The SDL backend's game window: SDL2 with an OpenGL ES 3.0 context (resizable, portrait
// 720 x 1280 by default, scaled down to fit the display), or an offscreen context of a fixed
// size for screenshots without a display. Pumps SDL's events into the engine: quit, focus and
// the app's background, input (through SdlInput), size changes; F1 the debug overlay, F11
// full screen, Esc.
#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace pt {

class SdlGpuContext;

// Opens the window, or returns nullptr with a message (no display, no GL ES 3).
std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& options, std::string& error);

}  // namespace pt
