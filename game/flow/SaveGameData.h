#pragma once
// The one persisted progress record: coins, upgrade levels, the level to play, lifetime
// counters and tutorial unlocks. Every Part reads and writes these fields directly through
// SaveManager::data; the field order is the order in the stored record.
#include <cstdint>

#include "platform/data/Reflect.h"
#include "platform/storage/SaveRecord.h"

namespace pt {

struct SaveGameData {
  int32_t coinCount = 0;
  int32_t currentSpeedLevel = -1;  // -1: none bought
  int32_t currentPlowLevel = -1;
  int32_t currentTruckLevel = -1;
  int32_t currentLevel = 1;        // build index of the level scene, 1 to 8
  int32_t carsUnblocked = 0;
  int32_t carsExited = 0;
  int32_t petsRescued = 0;
  int32_t passengersRescued = 0;
  int32_t supplyDelivered = 0;
  int32_t planesLanded = 0;
  int32_t planesDeparted = 0;
  bool sellUnlocked = false;
  bool shopUnlocked = false;
  bool toll_1_Unlocked = false;
  bool toll_2_Unlocked = false;
  bool toll_3_Unlocked = false;
  bool allTollsUnlocked = false;

  static void Reflect(Fields<SaveGameData>& f);

  // The stored form: every field by name, in declaration order.
  SaveRecord ToRecord() const;
  // Reads the fields found by name with their own type; others keep their defaults, so a
  // record from an older build with fewer fields still loads.
  static SaveGameData FromRecord(const SaveRecord& record);

  bool operator==(const SaveGameData&) const = default;
};

}  // namespace pt
