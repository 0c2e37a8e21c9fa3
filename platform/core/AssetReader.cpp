#include "platform/core/AssetReader.h"

#include <sys/stat.h>

#include "platform/core/SafeFile.h"

namespace pt {
namespace {
AssetReader* g_installed = nullptr;
}  // namespace

AssetReader& AssetReader::Current() {
  static FileAssetReader files;
  return g_installed ? *g_installed : files;
}

void AssetReader::Install(AssetReader* reader) { g_installed = reader; }

bool FileAssetReader::Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  // Asset folders are often linked: links are followed, but only to a regular file.
  return ReadWholeFile(path, maxBytes, out, error, true);
}

// stat follows links, so a link to a regular file counts and a directory does not.
bool FileAssetReader::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pt
