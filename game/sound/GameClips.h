#pragma once
// The game's sound catalogue: the name and recipe of every clip, registered with the engine's
// clip catalogue (ClipSynth.h), which makes each on its first use.
//   Loops: "EngineHum", "PlowScrape", "Wind". One-shots: "CoinChime", "CoinTick", "PickUp",
//   "Notification", "DumpRumble", the fanfares "RescueCar", "RescueBus", "RescuePet",
//   "RescuePassenger", "SupplyDelivered", "PlaneLanded", "PlaneDeparted", "LevelComplete", and
//   "Unlock", "FullWarning", "Purchase", "BoostEnd", "UiClick", "CarFreed".
// Loopable clips end where they begin.
#include <string>
#include <vector>

namespace pt {

// Registers every clip's recipe (again: the same recipes).
void RegisterGameClips();
// The names of the game's clips, in the order they are registered.
const std::vector<std::string>& GameClipNames();

}  // namespace pt
