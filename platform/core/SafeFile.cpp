#include "platform/core/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pt {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;  // mkostemp's XXXXXX
constexpr size_t kOutputBuffer = 64 << 10;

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
  size_t at = name.rfind(kTempInfix);
  if (at != std::string::npos && at > 0 && name.size() == at + std::strlen(kTempInfix) + kTempSuffixLength) return true;
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

std::string Why(int e) { return std::strerror(e); }

std::string DirectoryOf(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

// A new, empty temporary beside target, created exclusively (O_CREAT | O_EXCL: a link or any
// other file at the name makes it fail rather than be followed). -1 with a message.
int CreateTemporaryBeside(const std::string& target, std::string& tmp, std::string& error) {
  tmp = target + kTempInfix + "XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = target + kTempInfix + "*: cannot create: " + Why(errno);
    tmp.clear();
  }
  return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t n, int& err) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      err = w == 0 ? ENOSPC : errno;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// Flushes and closes fd (a temporary) and renames it over target, then makes the rename
// durable. On failure the temporary is removed and error names `shown`.
bool PublishTemporary(int fd, const std::string& tmp, const std::string& target, const std::string& shown,
                      std::string& error) {
  auto fail = [&](const std::string& what, int e) {
    error = shown + ": " + what + ": " + Why(e);
    ::unlink(tmp.c_str());
    return false;
  };
#ifndef __EMSCRIPTEN__
  // (A browser's files are in memory: nothing to flush, and there fsync may wait on the page.)
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return fail("flush failed", e);
  }
#endif
  if (::close(fd) != 0) return fail("close failed", errno);
  if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot replace", errno);
#ifdef __EMSCRIPTEN__
  // In a browser the files live in memory until the page copies them to IndexedDB.
  EM_ASM({
    if (Module["ptStored"]) Module["ptStored"]();
  });
#else
  // Make the rename itself durable.
  int dfd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
#endif
  return true;
}

// The file a write to path replaces: path itself, or with followLinks the regular file a link
// leads to. "" with a message when that is not a regular file (or nothing, for a link).
std::string ReplacementTarget(const std::string& path, bool followLinks, std::string& error) {
  PathKind k = KindOf(path);
  if (k == PathKind::Symlink && followLinks) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
      error = path + ": cannot replace: a link to nothing usable (" + Why(errno) + ")";
      return {};
    }
    if (PathKind t = KindOf(resolved); t != PathKind::Regular) {
      error = path + ": cannot replace: it links to " + KindText(t);
      return {};
    }
    return resolved;
  }
  // Renaming over a directory or a link would fail or replace something that is not ours.
  if (k != PathKind::Missing && k != PathKind::Regular) {
    error = path + ": cannot replace: it is " + KindText(k);
    return {};
  }
  return path;
}

}  // namespace

PathKind KindOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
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

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error, bool followLinks) {
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const std::string target = ReplacementTarget(path, followLinks, error);
  if (target.empty()) return false;
  std::string tmp;
  int fd = CreateTemporaryBeside(target, tmp, error);
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  int err = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size(), err)) {
    error = tmp + ": write failed: " + Why(err);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  return PublishTemporary(fd, tmp, target, target == path ? path : path + " (" + target + ")", error);
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error, bool followLinks) {
  out.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked before any read.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ELOOP && !followLinks) {
      error = path + ": is a symbolic link";
    } else if (errno == ENOENT) {
      error = path + ": file not found";
    } else {
      error = path + ": cannot open: " + Why(errno);
    }
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": is " + KindText(st.st_mode ? KindOfMode(st.st_mode) : PathKind::Unknown) + ", not a regular file";
    ::close(fd);
    return false;
  }
  auto tooLarge = [&] {
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": read failed: " + Why(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // The file may grow while it is read: the cap holds for what is read, not only the size.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
                   bool followLinks) {
  std::string text;
  const bool ok = ReadWholeFile(path, maxBytes, text, error, followLinks);
  out.assign(text.begin(), text.end());
  return ok;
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
    if ((k == PathKind::Regular || k == PathKind::Symlink) && ::unlink(p.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
  fd_ = -1;
  tmp_.clear();
  buffer_.clear();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Discard();
  path_ = path;
  errno_ = 0;
  failed_ = nullptr;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || KindOf(path) == PathKind::Symlink) {
      error = path + ": cannot write: " + (errno == ENOENT ? std::string("a link to nothing") : Why(errno));
      return false;
    }
    st.st_mode = S_IFREG;  // a new file
  }
  if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode)) {
    error = path + ": cannot write: it is " + (S_ISDIR(st.st_mode) ? "a directory" : "a block device");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    // A pipe, FIFO or character device takes the bytes as they come. O_NONBLOCK: a FIFO nobody
    // reads is refused instead of waited on; the writes themselves then block as usual.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      error = path + ": cannot write: " + (errno == ENXIO ? std::string("a FIFO nobody reads") : Why(errno));
      return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return true;
  }
  target_ = path;
  if (KindOf(path) == PathKind::Symlink) {
    target_ = ReplacementTarget(path, true, error);
    if (target_.empty()) return false;
  }
  fd_ = CreateTemporaryBeside(target_, tmp_, error);
  if (fd_ < 0) {
    error = path + ": cannot write: " + error;
    return false;
  }
  // The permissions a new file would get, or the old file's.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(target_.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(fd_, mode);
  return true;
}

bool OutputFile::Flush() {
  if (buffer_.empty() || failed_) return !failed_;
  int err = 0;
  if (!WriteAll(fd_, buffer_.data(), buffer_.size(), err)) {
    errno_ = err;
    failed_ = "write failed";
  }
  buffer_.clear();
  return !failed_;
}

void OutputFile::Write(const void* data, size_t n) {
  if (fd_ < 0 || failed_) return;
  auto* b = static_cast<const uint8_t*>(data);
  buffer_.insert(buffer_.end(), b, b + n);
  if (buffer_.size() >= kOutputBuffer) Flush();
}

void OutputFile::WriteAt(uint64_t offset, const void* data, size_t n) {
  if (fd_ < 0 || !Seekable() || !Flush()) return;
  auto* b = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd_, b + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      errno_ = w == 0 ? ENOSPC : errno;
      failed_ = "write failed";
      return;
    }
    done += static_cast<size_t>(w);
  }
}

bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = path_ + ": not open";
    return false;
  }
  Flush();
  if (failed_) {
    error = path_ + ": " + failed_ + ": " + Why(errno_);
    Discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (tmp_.empty()) {
    // Written in place: a device's or a pipe's reader took the bytes; only close can still fail.
    if (::close(fd) != 0) {
      error = path_ + ": close failed: " + Why(errno);
      return false;
    }
    return true;
  }
  const std::string tmp = tmp_;
  tmp_.clear();
  return PublishTemporary(fd, tmp, target_, path_, error);
}

}  // namespace pt
