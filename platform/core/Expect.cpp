/*
 * Logs a failed contract check with its condition and place in the source, then aborts unless
 * NDEBUG is defined.
 */
#include "platform/core/Expect.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace pt::detail {

bool ExpectFailed(const char* condition, std::string_view message, const char* file, int line) {
  std::string_view where(file);
  where.remove_prefix(where.rfind('/') + 1);  // the file's name (npos + 1 is 0: no folder)
  log::Error("contract breach: " + std::string(message) + " (" + condition + ", " + std::string(where) + ":" +
             std::to_string(line) + ")");
#ifndef NDEBUG
  std::abort();
#endif
  // This becomes the value of PT_EXPECT, which lets callers branch to their fallback.
  return false;
}

}  // namespace pt::detail
