#pragma once
// The debug overlay's UI binding to an SDL window (ImGui's SDL2 backend): display size, pointer,
// keys and clipboard.
#include <memory>

#include "platform/render/DebugOverlay.h"

namespace pt {

class SdlGpuContext;

std::unique_ptr<DebugOverlayPlatform> MakeSdlOverlayPlatform(SdlGpuContext& context);

}  // namespace pt
