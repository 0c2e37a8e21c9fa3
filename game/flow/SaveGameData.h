#pragma once
// The one persisted progress record: coins, upgrade levels, the level to play, lifetime
// counters and tutorial unlocks. Every Part reads and writes these fields directly through
// SaveManager::data; the field order is the order in the stored record.
#include <cstdint>
#include <string>

#include "platform/data/Reflect.h"
#include "platform/storage/SaveRecord.h"

namespace pt {

struct SaveGameData {
  int32_t coinCount = 0;
  int32_t currentSpeedLevel = -1;  // -1: none bought
  int32_t currentPlowLevel = -1;
  int32_t currentTruckLevel = -1;
  int32_t currentLevel = 1;  // build index of the level scene, 1 to 8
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

  // Puts stored values back into their ranges, as a record from a damaged or edited file may
  // hold anything: coins and lifetime counters at least 0, upgrade indices at least -1 (their
  // tracks' ends are checked by the shop, which knows them), and a level that is not a level
  // scene of the build list (1 to levelScenes; 0 skips that check) becomes 1 for a record that
  // never finished the tutorial, else 2. Returns "field old->new" for each change, "" if none.
  std::string ClampToRanges(int32_t levelScenes);

  bool operator==(const SaveGameData&) const = default;
};

}  // namespace pt
