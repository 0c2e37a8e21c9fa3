#pragma once
// The SDL backend's rumble output for Haptics: the first connected gamepad's motors.

namespace pt {

// Rumbles the first connected gamepad (low-frequency motor for soft pulses, high-frequency for
// sharp ones); does nothing when SDL's game controller subsystem is not running or no pad is.
void SdlGamepadRumble(float intensity, float sharpness);

}  // namespace pt
