#pragma once
// Contract checks of the engine's API. A caller that breaks a plain contract (a mass of 0, a
// negative size, an index out of range) is told rather than silently corrected: a debug build
// stops at the call, a release build logs an error and the call goes on with its fallback.
//   if (!PT_EXPECT(kg > 0, "Rigidbody.Mass " + std::to_string(kg) + " is not above 0")) kg = ...;
// The message is built only when the check fails. The expression is true when the check holds.
#include <string_view>

#define PT_EXPECT(cond, message) \
  (static_cast<bool>(cond) ? true : ::pt::detail::ExpectFailed(#cond, (message), __FILE__, __LINE__))

namespace pt::detail {
// Logs "contract breach: <message>" as an error; in a debug build then aborts. Returns false.
bool ExpectFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace pt::detail
