/*
 * Reads whole assets through SDL, with a size limit and an error message on failure. Outside
 * Android, a path that FileAssetReader does not report as existing is left to that reader.
 */
#include "platform/sdl/SdlAssetReader.h"

#include <SDL.h>

namespace pt {

bool SdlAssetReader::Read(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
#ifndef __ANDROID__
  // On a file system the plain reader's checks come first: SDL would block on a FIFO.
  if (!FileAssetReader().Exists(path)) return FileAssetReader().Read(path, maxBytes, out, error);
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
#ifdef __ANDROID__
    error = path + ": file not found";
#else
    error = path + ": cannot open: " + SDL_GetError();  // it exists: permissions, most likely
#endif
    return false;
  }
  Sint64 size = SDL_RWsize(rw);
  // A negative size means SDL could not tell it; testing that first keeps the cast from turning -1
  // into a huge number.
  if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
    SDL_RWclose(rw);
    error = path + (size < 0 ? ": cannot be read" : ": larger than " + std::to_string(maxBytes) + " bytes");
    return false;
  }
  out.assign(static_cast<size_t>(size), '\0');
  // An empty file skips the read and succeeds, as 0 equals 0 below.
  size_t got = size > 0 ? SDL_RWread(rw, out.data(), 1, out.size()) : 0;
  SDL_RWclose(rw);
  if (got != out.size()) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

bool SdlAssetReader::Exists(const std::string& path) {
#ifndef __ANDROID__
  if (!FileAssetReader().Exists(path)) return false;
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw) SDL_RWclose(rw);
  return rw != nullptr;
}

std::string SdlPreferencePath() {
  char* p = SDL_GetPrefPath(nullptr, "plowtown");
  if (!p) return {};
  // Copied because SDL's buffer must be released with SDL_free. Trailing slashes are then cut, but
  // a lone slash stays.
  std::string s = p;
  SDL_free(p);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace pt
