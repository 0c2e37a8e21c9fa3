#pragma once

namespace pt {

// Adds GameSounds and LevelAmbience to the component registry and the game's clips to the clip
// catalogue (GameClips.h).
void RegisterSoundComponents();

}  // namespace pt
