// The saved-record reader: any bytes are either rejected with a status or read into a record
// that encodes back to the same bytes, and a read record always yields a progress record.
#include "fuzz/RecordFuzzCheck.h"
#include "game/flow/SaveGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pt::fuzz::CheckInput(data, size, pt::DecodeSaveRecord, pt::EncodeSaveRecord);
  pt::SaveRecord record;
  if (pt::DecodeSaveRecord(std::span<const uint8_t>(data, size), record) == pt::RecordStatus::Ok) {
    pt::SaveGameData game = pt::SaveGameData::FromRecord(record);
    pt::SaveGameData back = pt::SaveGameData::FromRecord(game.ToRecord());
    pt::fuzz::Check(back == game, "progress record does not survive a save and load");
  }
  return 0;
}
