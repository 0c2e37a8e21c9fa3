/*
 * Stores each record under a path built from its identifier, and applies the same name check
 * before any operation touches the disk. Loading reads the bytes and then decodes them; if either
 * step fails, the file is moved aside so that its name becomes free for a fresh record. Saving
 * encodes the whole record in memory before it writes. The object holds nothing but the directory,
 * so each call looks at the disk anew.
 */
#include "platform/storage/SaveGamePackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/storage/RecordCodec.h"

namespace pt {

SaveGamePackage::SaveGamePackage(std::string directory) : dir_(std::move(directory)) {}

// With no separator allowed and a leading dot refused, the joined path cannot leave the directory:
// "slot.1" passes, while "..", "a/b" and an empty name fail.
bool SaveGamePackage::ValidId(std::string_view id) {
  if (id.empty() || id.size() > 128 || id.front() == '.') return false;
  for (char c : id) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool SaveGamePackage::Exists(std::string_view id) const {
  if (!ValidId(id)) return false;
  return KindOf(PathOf(id)) != PathKind::Missing;
}

bool SaveGamePackage::Replaceable(std::string_view id, std::string& error) const {
  if (!ValidId(id)) {
    error = "save-game identifier '" + std::string(id) + "' is not a plain file name";
    return false;
  }
  PathKind k = KindOf(PathOf(id));
  if (k == PathKind::Missing || k == PathKind::Regular) return true;
  struct stat target {};
  // stat follows the link, so this judges the target. A link whose target is gone makes stat fail
  // and is refused.
  if (k == PathKind::Symlink && ::stat(PathOf(id).c_str(), &target) == 0 && S_ISREG(target.st_mode)) return true;
  error = PathOf(id) + ": cannot be written: it is " + KindText(k);
  return false;
}

LoadResult SaveGamePackage::Load(std::string_view id, SaveRecord& out) const {
  if (!ValidId(id) || !Exists(id)) return LoadResult::Missing;  // truly nothing there
  const std::string path = PathOf(id);
  std::vector<uint8_t> bytes;
  std::string error;
  std::string why;
  if (!ReadWholeFile(path, kRecordMaxEncodedBytes, bytes, error, true)) {
    why = error;
  } else {
    RecordStatus st = DecodeSaveRecord(bytes, out);
    if (st == RecordStatus::Ok) return LoadResult::Loaded;
    why = RecordStatusText(st);
  }
  // An empty result means the move failed. The caller still gets Unreadable, and the log line says
  // which case it was.
  std::string aside = MoveAside(path);
  log::Warning("saved record '" + std::string(id) + "' cannot be read (" + why + "); " +
               (aside.empty() ? "it could not be moved aside" : "kept as " + aside) + "; starting from a fresh record");
  return LoadResult::Unreadable;
}

bool SaveGamePackage::Save(std::string_view id, const SaveRecord& record, std::string* error) const {
  // Sends the reason to one place, the caller's string or the log, and returns false so that each
  // check can return it directly.
  auto fail = [&](const std::string& why) {
    if (error)
      *error = why;
    else
      log::Warning(why);
    return false;
  };
  if (!ValidId(id)) return fail("save-game identifier '" + std::string(id) + "' is not a plain file name; not saved");
  std::vector<uint8_t> bytes;
  // Encoding comes first, so a record that breaks a limit leaves the stored file untouched.
  if (!EncodeSaveRecord(record, bytes))
    return fail("saved record '" + std::string(id) + "' breaks a format limit; not saved");
  std::string why;
  if (!WriteFileAtomic(PathOf(id), bytes, why, true))
    return fail("saved record '" + std::string(id) + "' not written: " + why);
  return true;
}

bool SaveGamePackage::Delete(std::string_view id) const {
  if (!ValidId(id)) return true;
  // A record file (or a link in its place) is removed; anything else is left for Load to move
  // aside, so a directory someone put there is never emptied.
  const std::string path = PathOf(id);
  // unlink removes a link itself and leaves the file it points to.
  if (PathKind k = KindOf(path); k == PathKind::Regular || k == PathKind::Symlink) ::unlink(path.c_str());
  // Looking again covers both a failed unlink and a skipped one: a directory under the name gives
  // false.
  return !Exists(id);
}

}  // namespace pt
