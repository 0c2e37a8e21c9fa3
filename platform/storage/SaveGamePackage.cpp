#include "platform/storage/SaveGamePackage.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/RecordCodec.h"

namespace pt {

SaveGamePackage::SaveGamePackage(std::string directory) : dir_(std::move(directory)) {}

bool SaveGamePackage::ValidId(std::string_view id) {
  if (id.empty() || id.size() > 128 || id.front() == '.') return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool SaveGamePackage::Exists(std::string_view id) const {
  if (!ValidId(id)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(id), ec);
}

LoadResult SaveGamePackage::Load(std::string_view id, SaveRecord& out) const {
  if (!ValidId(id) || !Exists(id)) return LoadResult::Missing;
  const std::string path = PathOf(id);
  std::vector<uint8_t> bytes;
  std::string error;
  std::string why;
  if (!ReadWholeFile(path, kRecordMaxEncodedBytes, bytes, error)) {
    why = error;
  } else {
    RecordStatus st = DecodeSaveRecord(bytes, out);
    if (st == RecordStatus::Ok) return LoadResult::Loaded;
    why = RecordStatusText(st);
  }
  std::string aside = MoveAside(path);
  log::Warning("saved record '" + std::string(id) + "' cannot be read (" + why + "); " +
               (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
               "; starting from a fresh record");
  return LoadResult::Unreadable;
}

bool SaveGamePackage::Save(std::string_view id, const SaveRecord& record) const {
  if (!ValidId(id)) {
    log::Warning("save-game identifier '" + std::string(id) + "' is not a plain file name; not saved");
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!EncodeSaveRecord(record, bytes)) {
    log::Warning("saved record '" + std::string(id) + "' breaks a format limit; not saved");
    return false;
  }
  std::string error;
  if (!WriteFileAtomic(PathOf(id), bytes, error)) {
    log::Warning("saved record '" + std::string(id) + "' not written: " + error);
    return false;
  }
  return true;
}

bool SaveGamePackage::Delete(std::string_view id) const {
  if (!ValidId(id)) return true;
  std::error_code ec;
  std::filesystem::remove(PathOf(id), ec);
  return !Exists(id);
}

}  // namespace pt
