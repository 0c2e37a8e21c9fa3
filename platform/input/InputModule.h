#pragma once
// Entry point of the input layer for the app and tests.

namespace pt {

class Engine;
class InputSystem;

// Adds the InputSystem (its OnFrameBegin applies the events queued since the last frame).
InputSystem& InstallInput(Engine& engine);

}  // namespace pt
