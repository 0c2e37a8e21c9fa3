/*
 * Adds a coin to the live save data, prints the checksum of its encoded record, then drops and
 * regains focus, or calls the save directly when unfocused.
 */
#include "app/playtest/ForcedSave.h"

#include <climits>
#include <cstdio>
#include <span>
#include <vector>

#include "game/flow/SaveManager.h"
#include "platform/scene/Engine.h"
#include "platform/storage/RecordCodec.h"

namespace pt {

void ForcedSave(Engine& engine, long long n) {
  SaveGameData& d = *SaveManager::data;
  if (d.coinCount < INT32_MAX) d.coinCount += 1;
  std::vector<uint8_t> bytes;
  EncodeSaveRecord(d.ToRecord(), bytes);
  // The checksum the file ends with: the CRC-32 of everything before it.
  uint32_t crc = bytes.size() >= 4 ? Crc32(std::span<const uint8_t>(bytes.data(), bytes.size() - 4)) : 0;
  std::printf("save %lld crc %08X\n", n, static_cast<unsigned>(crc));
  // Flushed before the save starts, so the checksum is already out if the process dies during it.
  std::fflush(stdout);
  if (engine.Focused()) {
    engine.SetFocus(false);
    engine.SetFocus(true);
  } else {
    SaveManager::SaveGameData();
  }
}

}  // namespace pt
