#pragma once
// Reads the game's packaged files (scene files, templates, config) by path. The desktop reads
// plain files; a phone build installs the SDL backend's reader, which also reaches files
// inside the app package. Nothing in the engine opens an asset another way.
#include <cstddef>
#include <string>

namespace pt {

class AssetReader {
 public:
  virtual ~AssetReader() = default;
  // The whole file at path into out, at most maxBytes. False with a message naming the path:
  // "<path>: file not found", or why it could not be read.
  virtual bool Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) = 0;
  // Whether a readable file is at path.
  virtual bool Exists(const std::string& path) = 0;

  // The reader in use: the one installed, else plain files.
  static AssetReader& Current();
  // Installs a reader (null: plain files again); the caller keeps it alive while installed.
  static void Install(AssetReader* reader);
};

// Plain files: regular files only (a link to one is fine), opened without blocking.
class FileAssetReader final : public AssetReader {
 public:
  bool Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) override;
  bool Exists(const std::string& path) override;
};

}  // namespace pt
