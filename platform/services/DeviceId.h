#pragma once
// The device's unique identifier: 32 random hexadecimal digits generated on first use and kept
// in the file "DeviceId" of the data directory, so every later run reports the same one.
#include <string>

namespace pt {

// Reads the identifier from dataDir, or makes and stores a new one. When the file cannot be
// written the new identifier is still returned (and made again next run).
std::string LoadOrCreateDeviceId(const std::string& dataDir);

}  // namespace pt
