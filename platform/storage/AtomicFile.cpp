#include "platform/storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pt {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempInfix = ".tmp-";
// Must match the number of X characters in the WriteFileAtomic template, or leftovers would no
// longer be recognised.
constexpr size_t kTempSuffixLength = 6;  // mkostemp's XXXXXX

PathKind KindOfMode(mode_t m) {
  if (S_ISREG(m)) return PathKind::Regular;
  if (S_ISDIR(m)) return PathKind::Directory;
  if (S_ISLNK(m)) return PathKind::Symlink;
  if (S_ISFIFO(m)) return PathKind::Fifo;
  if (S_ISSOCK(m)) return PathKind::Socket;
  if (S_ISCHR(m) || S_ISBLK(m)) return PathKind::Device;
  return PathKind::Other;
}

// "<name>.tmp-XXXXXX", or "<name>.tmp" as older builds named their one temporary.
bool IsTemporaryName(const std::string& name) {
  // "Preferences.tmp-a1B2c3" has the infix at 11, and 11 + 5 + 6 equals its length of 22.
  // Requiring at > 0 excludes a name that is nothing but infix and suffix.
  size_t at = name.rfind(kTempInfix);
  if (at != std::string::npos && at > 0 && name.size() == at + std::strlen(kTempInfix) + kTempSuffixLength) return true;
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

}  // namespace

PathKind KindOf(const std::string& path) {
  struct stat st;
  // ENOTDIR means a parent in the path is not a directory, so nothing can exist there. Other
  // errors, such as denied access, give Unknown, which WriteFileAtomic refuses to replace.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
  return KindOfMode(st.st_mode);
}

const char* KindText(PathKind kind) {
  switch (kind) {
    case PathKind::Missing: return "missing";
    case PathKind::Regular: return "a file";
    case PathKind::Directory: return "a directory";
    case PathKind::Symlink: return "a symbolic link";
    case PathKind::Fifo: return "a FIFO";
    case PathKind::Socket: return "a socket";
    case PathKind::Device: return "a device";
    case PathKind::Other: return "not a regular file";
    case PathKind::Unknown: return "not inspectable";
  }
  return "unknown";
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Renaming over a directory or a link would fail or replace something that is not ours.
  if (PathKind k = KindOf(path); k != PathKind::Missing && k != PathKind::Regular) {
    error = path + ": cannot replace: it is " + KindText(k);
    return false;
  }
  std::string tmp = path + kTempInfix + "XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path + kTempInfix + "*: cannot create: " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  auto fail = [&](const std::string& what) {
    error = tmp + ": " + what + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return fail("write failed");
    done += static_cast<size_t>(n);
  }
#ifndef __EMSCRIPTEN__
  // (A browser's files are in memory: nothing to flush, and there fsync may wait on the page.)
  if (::fsync(fd) != 0) return fail("flush failed");
#endif
  ::close(fd);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace: " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
#ifdef __EMSCRIPTEN__
  // In a browser the files live in memory until the page copies them to IndexedDB.
  EM_ASM({ if (Module["ptStored"]) Module["ptStored"](); });
#else
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
#endif
  return true;
}

// On failure out may hold the part read so far, so use it only after true.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
                   bool followLinks) {
  out.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked before any read.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // O_NOFOLLOW reports a final link as ELOOP. With followLinks the same code means too many
    // links, so it gets the general message.
    if (errno == ELOOP && !followLinks) {
      error = path + ": is a symbolic link";
    } else {
      error = path + ": cannot open: " + std::strerror(errno);
    }
    return false;
  }
  struct stat st{};
  // Checks the open descriptor rather than the path, so the object inspected is the one that will
  // be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // st starts zeroed, so a failed fstat leaves mode 0 and is worded as Unknown.
    error = path + ": is " + KindText(st.st_mode ? KindOfMode(st.st_mode) : PathKind::Unknown) + ", not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  }
  uint8_t buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": read failed: " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // Checked again because the file can grow after fstat. With maxBytes 5000, after a first read
    // of 4096 another 904 bytes fit and 905 fail.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return false;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}

std::string MoveAside(const std::string& path) {
  for (int i = 1; i < 1000; ++i) {
    std::string aside = path + ".bad" + (i == 1 ? std::string() : std::to_string(i));
    if (KindOf(aside) != PathKind::Missing) continue;  // a dangling link counts as taken
    // Never over an earlier aside file, even if one appeared since the look above.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
#else
    errno = EINVAL;  // no such call (the browser build): one game alone writes there
#endif
    // A file system without the no-replace flag: the name was free a moment ago.
    if (errno == EINVAL && std::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return {};
  }
  return {};
}

int RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!IsTemporaryName(name)) continue;
    std::string p = dir + "/" + name;
    PathKind k = KindOf(p);
    // Directories, devices and other kinds stay even if their name matches, and a failed unlink is
    // not counted.
    if ((k == PathKind::Regular || k == PathKind::Symlink) && ::unlink(p.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace pt
