#pragma once
// Tests that draw need what a machine may lack: a GL ES 3 context, a system font. Without it
// they are skipped, except where PT_REQUIRE_GL is set (scripts/test and CI set it): there they
// fail, so a run cannot pass with the drawing left untested.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace pt::test {

inline bool GlRequired() {
  const char* v = std::getenv("PT_REQUIRE_GL");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace pt::test

// Ends the running test for want of `what` (a string): skipped, or failed under PT_REQUIRE_GL.
#define PT_SKIP_WITHOUT(what)                                                                           \
  do {                                                                                                  \
    if (::pt::test::GlRequired()) GTEST_FAIL() << "no " << (what) << " here, and PT_REQUIRE_GL is set"; \
    GTEST_SKIP() << "no " << (what) << " here";                                                         \
  } while (0)
