/*
 * Creates the InputSystem and hands its ownership to the engine.
 */
#include "platform/input/InputModule.h"

#include "platform/input/InputSystem.h"

namespace pt {

InputSystem& InstallInput(Engine& engine) { return engine.AddSystem(std::make_unique<InputSystem>()); }

}  // namespace pt
