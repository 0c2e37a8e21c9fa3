#pragma once
// Whole-file reads and crash-safe replacement of a file.
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// Writes bytes to "<path>.tmp", flushes it to disk and renames it over path, so a reader sees
// either the old file or the complete new one. Creates the parent directory if missing.
// Returns false with a message (the old file is left as it was).
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Reads the whole file, at most maxBytes (more is an error). False with a message.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// Renames an unreadable file to "<path>.bad", "<path>.bad2", ... (the first free name) so it is
// kept for inspection. Returns the new path, or "" when it could not be moved.
std::string MoveAside(const std::string& path);

}  // namespace pt
