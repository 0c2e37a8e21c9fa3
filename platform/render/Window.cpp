#include "platform/render/Window.h"

#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// Returns at the browser's next animation frame; meanwhile the page handles its events. The
// browser paces frames itself (and stops them while the page is hidden).
EM_ASYNC_JS(void, WaitForAnimationFrame, (), { await new Promise(requestAnimationFrame); });
}  // namespace
#endif

namespace pt {

void Window::WaitForNextFrame(std::chrono::steady_clock::duration spent, int targetFps) {
#ifdef __EMSCRIPTEN__
  if (!offscreen_) WaitForAnimationFrame();
#else
  if (targetFps <= 0 || offscreen_) return;
  auto budget = std::chrono::microseconds(1000000 / targetFps);
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
#endif
}

}  // namespace pt
