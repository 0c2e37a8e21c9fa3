/*
 * Moves the progress record to and from its stored form and repairs values that are out of range.
 * Two tables pair each stored name with a member pointer, and reflection, saving, loading and
 * clamping loop over them rather than naming the fields again.
 */
#include "game/flow/SaveGameData.h"

namespace pt {
namespace {

struct IntField {
  const char* name;
  int32_t SaveGameData::*member;
};
struct BoolField {
  const char* name;
  bool SaveGameData::*member;
};

// A new integer field needs a row here, or it is neither stored nor read back. Row order is the
// order in which values are written.
constexpr IntField kInts[] = {
    {"coinCount", &SaveGameData::coinCount},
    {"currentSpeedLevel", &SaveGameData::currentSpeedLevel},
    {"currentPlowLevel", &SaveGameData::currentPlowLevel},
    {"currentTruckLevel", &SaveGameData::currentTruckLevel},
    {"currentLevel", &SaveGameData::currentLevel},
    {"carsUnblocked", &SaveGameData::carsUnblocked},
    {"carsExited", &SaveGameData::carsExited},
    {"petsRescued", &SaveGameData::petsRescued},
    {"passengersRescued", &SaveGameData::passengersRescued},
    {"supplyDelivered", &SaveGameData::supplyDelivered},
    {"planesLanded", &SaveGameData::planesLanded},
    {"planesDeparted", &SaveGameData::planesDeparted},
};
constexpr BoolField kBools[] = {
    {"sellUnlocked", &SaveGameData::sellUnlocked},       {"shopUnlocked", &SaveGameData::shopUnlocked},
    {"toll_1_Unlocked", &SaveGameData::toll_1_Unlocked}, {"toll_2_Unlocked", &SaveGameData::toll_2_Unlocked},
    {"toll_3_Unlocked", &SaveGameData::toll_3_Unlocked}, {"allTollsUnlocked", &SaveGameData::allTollsUnlocked},
};

}  // namespace

void SaveGameData::Reflect(Fields<SaveGameData>& f) {
  for (auto& i : kInts) f.Field(i.name, i.member);
  for (auto& b : kBools) f.Field(b.name, b.member);
}

SaveRecord SaveGameData::ToRecord() const {
  SaveRecord r;
  for (auto& i : kInts) r.SetInt(i.name, this->*i.member);
  for (auto& b : kBools) r.SetBool(b.name, this->*b.member);
  return r;
}

SaveGameData SaveGameData::FromRecord(const SaveRecord& record) {
  SaveGameData d;
  // The member's own default is the fallback, so a record without currentSpeedLevel keeps -1
  // rather than 0.
  for (auto& i : kInts) d.*i.member = record.GetInt(i.name, d.*i.member);
  for (auto& b : kBools) d.*b.member = record.GetBool(b.name, d.*b.member);
  return d;
}

std::string SaveGameData::ClampToRanges(int32_t levelScenes) {
  std::string changes;
  // Sets the value and logs the change, so coinCount at -5 adds "coinCount -5->0"; an equal value
  // adds nothing.
  auto fix = [&](const char* name, int32_t& v, int32_t to) {
    if (v == to) return;
    changes += (changes.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(v) + "->" + std::to_string(to);
    v = to;
  };
  for (auto& i : kInts) {
    int32_t& v = this->*i.member;
    const bool upgrade = i.member == &SaveGameData::currentSpeedLevel || i.member == &SaveGameData::currentPlowLevel ||
                         i.member == &SaveGameData::currentTruckLevel;
    // The level is handled after the loop, as its range depends on levelScenes and its replacement
    // on allTollsUnlocked.
    if (i.member == &SaveGameData::currentLevel) continue;
    if (upgrade && v < -1) fix(i.name, v, -1);
    if (!upgrade && v < 0) fix(i.name, v, 0);
  }
  const bool levelOk = currentLevel >= 1 && (levelScenes <= 0 || currentLevel <= levelScenes);
  // With 8 level scenes, a stored 9 becomes 2 if all tolls are unlocked, else 1. With a single
  // level scene it becomes 1 either way, since 2 would not exist.
  if (!levelOk) fix("currentLevel", currentLevel, allTollsUnlocked && (levelScenes <= 0 || levelScenes >= 2) ? 2 : 1);
  return changes;
}

}  // namespace pt
