/*
 * Takes the X display and window handles from SDL, then asks the server through Xlib.
 */
#include "window/XWindowSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace pt::test {

std::pair<int, int> XWindowSize(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version before filling in the rest, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {0, 0};
  ::Window root;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  // The width and height exclude the border.
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) return {0, 0};
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace pt::test
