#pragma once
// The SDL backend's asset reader: SDL's file abstraction (SDL_RWops), which on a phone also
// reads files packed inside the app package, and plain files on the desktop.
#include "platform/core/AssetReader.h"

namespace pt {

class SdlAssetReader final : public AssetReader {
 public:
  bool Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) override;
  bool Exists(const std::string& path) override;
};

// The per-user data directory SDL names for the game (its preference path, no trailing slash),
// or empty when SDL has none. SDL creates the directory.
std::string SdlPreferencePath();

}  // namespace pt
