/*
 * Loads whole files into strings through a reader that can be swapped for the entire process.
 * Callers go through Current, which gives the installed reader or a plain file reader built on
 * first use.
 */
#include "platform/core/AssetReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pt {
namespace {
// Not owned: Install neither copies nor deletes it, and null means plain files.
AssetReader* g_installed = nullptr;

const char* ModeText(mode_t m) {
  if (S_ISDIR(m)) return "a directory";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISSOCK(m)) return "a socket";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  return "something else";
}
}  // namespace

AssetReader& AssetReader::Current() {
  static FileAssetReader files;
  return g_installed ? *g_installed : files;
}

void AssetReader::Install(AssetReader* reader) { g_installed = reader; }

bool FileAssetReader::Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  // Non-blocking, so a FIFO in an asset's place is refused rather than waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + (errno == ENOENT ? ": file not found" : ": cannot open: " + std::string(std::strerror(errno)));
    return false;
  }
  // Checking the open descriptor, not the path, means the file tested is the very one read below.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": is " + ModeText(st.st_mode) + ", not a regular file";
    return false;
  }
  // Tested before the buffer is allocated; a file of exactly maxBytes still passes.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  out.assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    // A signal cut the call short before any bytes came, so try again from the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return true;
}

// stat follows links, so a link to a regular file counts and a directory does not.
bool FileAssetReader::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pt
