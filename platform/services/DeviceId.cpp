#include "platform/services/DeviceId.h"

#include <random>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"

namespace pt {
namespace {
bool Valid(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
}  // namespace

std::string LoadOrCreateDeviceId(const std::string& dataDir) {
  const std::string path = dataDir + "/DeviceId";
  std::vector<uint8_t> bytes;
  std::string error;
  if (ReadWholeFile(path, 256, bytes, error)) {
    std::string s(bytes.begin(), bytes.end());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (Valid(s)) return s;
  } else if (KindOf(path) != PathKind::Missing) {
    // A directory, FIFO, link or unreadable file in its place: kept aside, and a new one made.
    std::string aside = MoveAside(path);
    log::Warning("device identifier cannot be read (" + error + "); " +
                 (aside.empty() ? "it could not be moved aside" : "kept as " + aside) + "; making a new one");
  }
  // Identity, not game logic: drawn from the system's entropy, not the seeded generator.
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[rd() & 15u];
  std::vector<uint8_t> out(id.begin(), id.end());
  out.push_back('\n');
  if (!WriteFileAtomic(path, out, error)) log::Warning("device identifier not stored: " + error);
  return id;
}

}  // namespace pt
