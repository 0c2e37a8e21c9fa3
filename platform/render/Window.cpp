/*
 * Turns the target rate into a frame budget and sleeps the remainder: 60 gives 16666 microseconds,
 * so 10 ms spent leaves 6666.
 */
#include "platform/render/Window.h"

#include <thread>

namespace pt {

void Window::WaitForNextFrame(std::chrono::steady_clock::duration spent, int targetFps) {
  if (targetFps <= 0 || offscreen_) return;
  auto budget = std::chrono::microseconds(1000000 / targetFps);
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

}  // namespace pt
