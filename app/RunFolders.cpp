/*
 * Settles which folders a run reads its assets from and writes its data to. An explicit assets
 * option wins over the search around the executable, and the data directory is tried out with a
 * real file, since permission bits alone do not tell whether a write succeeds.
 */
#include "app/RunFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/AssetFolder.h"
#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlAssetReader.h"
#include "platform/storage/DataDirectory.h"

namespace pt {

std::string FindAssets(const Options& o, const char* argv0) {
  namespace fs = std::filesystem;
  if (!o.assetsDir.empty()) return o.assetsDir;
#ifdef __EMSCRIPTEN__
  // The browser build packs them into its data file at /assets, and runs in /.
  (void)argv0;
  return "assets";
#endif
  std::error_code ec;
  // The link names the running binary itself, whatever the working directory; argv0 stands in
  // where it cannot be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::path(argv0);
#ifdef PT_SOURCE_ASSETS
  const std::string source = PT_SOURCE_ASSETS;
#else
  const std::string source;
#endif
  return FindAssetFolder(exe.parent_path().string(), PT_INSTALLED_ASSETS, source);
}

std::string DefaultDataDirectory() {
  std::string pref = SdlPreferencePath();
#ifdef __ANDROID__
  if (!pref.empty()) return pref;
#endif
  std::string desktop = ResolveDataDirectory("");
  if (!pref.empty() && pref != desktop) log::Info("data directory " + desktop + " (SDL would use " + pref + ")");
  return desktop;
}

bool CheckDataDirectory(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "data directory " + dir + ": cannot be created" + (ec ? " (" + ec.message() + ")" : std::string());
    return false;
  }
  // mkostemp replaces the XXXXXX in this very string, so the unlink below removes the file that
  // was made.
  std::string probe = dir + "/.write-probe-XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);  // a new file of its own: never through a link
  if (fd < 0) {
    error = "data directory " + dir + ": not writable (" + std::strerror(errno) + ")";
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace pt
