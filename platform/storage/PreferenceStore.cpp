#include "platform/storage/PreferenceStore.h"

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/storage/RecordCodec.h"

namespace pt {

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  // Only a path with nothing at it is an empty store; a directory, FIFO or link in its place,
  // or a file that cannot be read, is unreadable (and must not pass for a first launch).
  if (KindOf(path_) == PathKind::Missing) return;
  std::vector<uint8_t> bytes;
  std::string error;
  std::string why;
  if (!ReadWholeFile(path_, kRecordMaxEncodedBytes, bytes, error)) {
    why = error;
  } else {
    RecordStatus st = DecodePreferences(bytes, entries_);
    if (st == RecordStatus::Ok) return;
    why = RecordStatusText(st);
  }
  unreadable_ = true;
  entries_.Clear();
  std::string aside = MoveAside(path_);
  log::Warning("preferences cannot be read (" + why + "); " +
               (aside.empty() ? "the file could not be moved aside" : "kept as " + aside) +
               "; starting with no preferences");
}

bool PreferenceStore::HasKeyStartingWith(std::string_view prefix) const {
  for (const auto& f : entries_.Fields())
    if (std::string_view(f.name).substr(0, prefix.size()) == prefix) return true;
  return false;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  entries_.SetInt(key, value);
  Write();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (entries_.Remove(key)) Write();
}

void PreferenceStore::DeleteAll() {
  entries_.Clear();
  // Only our own file: something else at its name was moved aside when the store opened.
  if (KindOf(path_) == PathKind::Regular) ::unlink(path_.c_str());
}

void PreferenceStore::Write() {
  std::vector<uint8_t> bytes;
  if (!EncodePreferences(entries_, bytes)) {
    log::Warning("preferences break a format limit; not written");
    return;
  }
  std::string error;
  if (!WriteFileAtomic(path_, bytes, error)) log::Warning("preferences not written: " + error);
}

}  // namespace pt
