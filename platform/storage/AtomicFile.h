#pragma once
// Safe whole-file reads and crash-safe replacement of a file. Only regular files are read or
// replaced: a directory, FIFO, socket or device in a file's place is reported, never opened in
// a way that could block, and a symbolic link in the data directory is never followed.
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// What lies at path, looked at without following a final symbolic link.
enum class PathKind { Missing, Regular, Directory, Symlink, Fifo, Socket, Device, Other, Unknown };
PathKind KindOf(const std::string& path);
// "a directory", "a FIFO", "a symbolic link", ... for messages; "a file" for a regular file.
const char* KindText(PathKind kind);

// Writes bytes to a new temporary beside path ("<path>.tmp-XXXXXX", created exclusively, so
// never through a link or over another writer's file), flushes it and renames it over path, so a
// reader sees either the old file or the complete new one. Creates the parent directory if
// missing. Refuses when something other than a regular file stands at path. Returns false with a
// message (the old file is left as it was, the temporary removed).
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Reads the whole regular file at path, at most maxBytes (more is an error). The open never
// blocks (a FIFO is refused, not waited on). A symbolic link is refused unless followLinks (then
// its target must be a regular file). False with a message naming the path.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error,
                   bool followLinks = false);

// Renames an unreadable file (of any kind; a link is renamed, not its target) to "<path>.bad",
// "<path>.bad2", ... (the first free name) so it is kept for inspection. Returns the new path,
// or "" when it could not be moved.
std::string MoveAside(const std::string& path);

// Removes the temporaries that writers killed mid-save left in dir ("*.tmp-XXXXXX" regular files
// and links; a link is removed, never its target). Only safe while no other copy of the game
// writes there (the data directory lock). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& dir);

}  // namespace pt
