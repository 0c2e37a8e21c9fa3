#pragma once

namespace pt {

// Adds GameSounds and LevelAmbience to the component registry.
void RegisterSoundComponents();

}  // namespace pt
