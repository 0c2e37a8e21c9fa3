#pragma once
// The size of an SDL window as the X server has it (Xlib's names stay out of the test's way).
#include <utility>

struct SDL_Window;

namespace pt::test {

// Width and height in pixels; (0, 0) when the window is not an X window.
std::pair<int, int> XWindowSize(SDL_Window* window);

}  // namespace pt::test
