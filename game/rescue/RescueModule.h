#pragma once
// Pets, passengers, supply drops and the airport: registration and the shared rescue payout.
#include <cstdint>
#include <string>

namespace pt {

class GameManager;
struct SaveGameData;

// Registers the rescue components for scene files (idempotent).
void RegisterRescueComponents();

// The rescue payout: adds `reward` to the coin balance, shows the rescue banner with `text`,
// calls the game manager's counter, bumps the record's lifetime counter and sends `eventName`
// to analytics when the services object exists. Without a live game manager only the record
// and analytics change.
void PayRescue(int32_t reward, const std::string& text, void (GameManager::*count)(), int32_t SaveGameData::*lifetime,
               const std::string& eventName);

// Seconds of game time as the fixed step sees it inside a physics step, else the frame's time.
double RescueGameTime();

}  // namespace pt
