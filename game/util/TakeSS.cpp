/*
 * Polls two keys each frame; a capture chain is a routine that starts its own successor after a
 * second.
 */
#include "game/util/TakeSS.h"

#include "game/util/InputHooks.h"
#include "platform/render/ScreenCapture.h"

namespace pt {

std::function<void(const std::string&)> TakeSS::capture = [](const std::string& name) {
  ScreenCapture::CaptureScreenshot(name);
};

void TakeSS::OnUpdate() {
  if (InputHooks::KeyDown('I')) StartRoutine(CaptureRoutine());
  if (InputHooks::KeyDown('O')) StopAllRoutines();
}

Routine TakeSS::CaptureRoutine() {
  // Chains of one component share this counter, so they do not reuse each other's names.
  ++shotNumber;
  if (capture) capture("SS_" + std::to_string(shotNumber));
  co_await WaitForSeconds{1.0f};
  StartRoutine(CaptureRoutine());
}

}  // namespace pt
