#pragma once
// The OpenGL ES 3.0 backend. Needs a current context (GpuContext) with GL entry points loaded.
#include <memory>

#include "platform/render/RenderBackend.h"

namespace pt {

// Compiles the shaders registered so far (later ones on their first draw); nullptr (with a
// logged message) if GL is not loaded or a shader fails to build.
std::unique_ptr<RenderBackend> CreateGlBackend();

}  // namespace pt
