#pragma once
// The game's sounds, synthesised (no sound files; the game makes each on its first use): deterministic, so every run and
// every test hears the same samples. Loopable clips end where they begin.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace pt {

// Loops: "EngineHum", "PlowScrape", "Wind". One-shots: "CoinChime", "CoinTick", "PickUp",
// "Notification", "DumpRumble", the fanfares "RescueCar", "RescueBus", "RescuePet",
// "RescuePassenger", "SupplyDelivered", "PlaneLanded", "PlaneDeparted", "LevelComplete", and
// "Unlock", "FullWarning", "Purchase", "BoostEnd", "UiClick".
// All of them (or, with `only`, the one of that name), in the order of GameClipNames().
std::vector<std::shared_ptr<AudioClip>> SynthesizeGameClips(int sampleRate, std::string_view only = {});
// The names of the game's clips.
const std::vector<std::string>& GameClipNames();
// One clip, the same samples as in the whole set; nullptr for a name that is not one of them.
std::shared_ptr<AudioClip> SynthesizeGameClip(const std::string& name, int sampleRate);

}  // namespace pt
