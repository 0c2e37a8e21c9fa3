/*
 * Looks up the renderer on each call and hands it the path; nothing is kept here for later.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace pt {

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (RenderSystem* s = RenderSystem::Find())
    s->CaptureScreenshot(path);
  else
    log::Warning("screenshot " + path + " not written: no renderer");
}

}  // namespace pt
