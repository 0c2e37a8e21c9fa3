#pragma once
// The one way the game reads and writes files of its own (the progress record, preferences,
// device identifier, review marker, scores, scripts) and the outputs a run is asked for
// (--report, --trace, --screenshot, --audio-out):
// - reads take regular files only, opened without blocking (a FIFO or device is refused, never
//   waited on), and at most a given number of bytes;
// - replacements go to a new temporary beside the target ("<path>.tmp-XXXXXX", created
//   exclusively, so never through a link or over another writer's file), are flushed and then
//   renamed over the target, so a reader sees the old file or the complete new one, and a
//   failed or refused run leaves the old one as it was;
// - every failed write, flush or close is an error naming the path.
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// What lies at path, looked at without following a final symbolic link.
enum class PathKind { Missing, Regular, Directory, Symlink, Fifo, Socket, Device, Other, Unknown };
PathKind KindOf(const std::string& path);
// "a directory", "a FIFO", "a symbolic link", ... for messages; "a file" for a regular file.
const char* KindText(PathKind kind);

// Writes bytes to a new temporary beside path, flushes it and renames it over path. Creates the
// parent directory if missing. Refuses when something other than a regular file stands at path;
// with followLinks a symbolic link to a regular file is resolved and its target replaced in
// place (the link stays). Returns false with a message (the old file is left as it was, the
// temporary removed).
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                     bool followLinks = false);

// Reads the whole regular file at path, at most maxBytes (more is an error). The open never
// blocks (a FIFO is refused, not waited on). A symbolic link is refused unless followLinks (then
// its target must be a regular file). False with a message naming the path.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
                   bool followLinks = false);
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                   bool followLinks = false);

// Renames an unreadable file (of any kind; a link is renamed, not its target) to "<path>.bad",
// "<path>.bad2", ... (the first free name) so it is kept for inspection. Returns the new path,
// or "" when it could not be moved.
std::string MoveAside(const std::string& path);

// Removes the temporaries that writers killed mid-save left in dir ("*.tmp-XXXXXX" regular files
// and links; a link is removed, never its target). Only safe while no other copy of the game
// writes there (the data directory lock). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& dir);

// An output a run was asked for. A regular file (or a new one; a link is followed to its target)
// is written to a temporary beside it and renamed over it by Commit(), so a run that fails or is
// refused leaves the old file untouched. A pipe, FIFO or character device (/dev/stdout,
// /dev/null) is written in place; a FIFO nobody reads, a directory or a block device is refused
// at Open. Writes are buffered; the first failure is kept and reported by Commit().
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted temporary is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with "<path>: why".
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(const void* data, size_t n);
  void Write(const std::string& s) { Write(s.data(), s.size()); }
  // Whether written bytes can be rewritten (a file; not a pipe or a device).
  bool Seekable() const { return !tmp_.empty(); }
  // Rewrites n bytes at offset (only where Seekable).
  void WriteAt(uint64_t offset, const void* data, size_t n);
  // Flushes and closes, then renames the temporary over the target. False with "<path>: why"
  // when anything failed on the way (the target then keeps its old contents).
  bool Commit(std::string& error);
  const std::string& Path() const { return path_; }

 private:
  bool Flush();
  void Discard();
  int fd_ = -1;
  std::string path_;    // as given, for messages
  std::string target_;  // the file the temporary replaces (a link resolved)
  std::string tmp_;     // "" when written in place
  std::vector<uint8_t> buffer_;
  int errno_ = 0;  // the first failure
  const char* failed_ = nullptr;
};

}  // namespace pt
