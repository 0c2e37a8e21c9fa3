#pragma once
// The game's sounds, synthesised at start-up (no sound files): deterministic, so every run and
// every test hears the same samples. Loopable clips end where they begin.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace pt {

// Loops: "EngineHum", "PlowScrape", "Wind". One-shots: "CoinChime", "CoinTick", "PickUp",
// "Notification", "DumpRumble", the fanfares "RescueCar", "RescueBus", "RescuePet",
// "RescuePassenger", "SupplyDelivered", "PlaneLanded", "PlaneDeparted", "LevelComplete", and
// "Unlock", "FullWarning", "Purchase", "BoostEnd", "UiClick".
std::vector<std::shared_ptr<AudioClip>> SynthesizeGameClips(int sampleRate);

}  // namespace pt
